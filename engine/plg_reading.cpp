/*
 * Turns single PLG lines into plain numbers and a verdict, without touching the file or the object
 * record. Each reader walks a private cursor along the line through the scanners of plg_fields.h,
 * stores what it read in the caller's struct, and returns the first rule broken as a plg_failure.
 * That value picks the printf format for the user's message. The polygon reader needs the vertex
 * count taken from the header, so the header line has to be read first.
 */
#include "engine/plg_reading.h"

#include "engine/plg_fields.h"
#include "engine/plg_line.h"

const char* plg_failure_message(plg_failure failure) {
    switch (failure) {
        case plg_failure::none:
            return "";
        case plg_failure::bad_point_count:
            return "\nError with PLG file (number of vertices) %s";
        case plg_failure::negative_count:
            return "\nError with PLG file (negative count) %s";
        case plg_failure::too_many_vertices:
            return "\nError with PLG file (more than 24 vertices) %s";
        case plg_failure::too_many_polygons:
            return "\nError with PLG file (more than 16 polygons) %s";
        case plg_failure::too_many_points:
            return "\nError with PLG file (more than 4 vertices in a polygon) %s";
        case plg_failure::bad_index:
            return "\nError with PLG file (vertex index out of range) %s";
        // Shares the return after the switch, which also serves a value outside the enum.
        case plg_failure::bad_file:
            break;
    }
    return "\nError with PLG file %s";
}

plg_failure read_plg_header(const char* line, plg_header* header) {
    const char* p = line;
    long v = 0;
    long n = 0;
    if (!skip_word(p) || !scan_integer(p, v) || !scan_integer(p, n)) {
        return plg_failure::bad_file;
    }
    // Stored before the range checks, so a refused header still shows its counts; only a missing
    // field leaves them unset.
    header->vertices = v;
    header->polygons = n;
    if (v < 0 || n < 0) {
        return plg_failure::negative_count;
    }
    if (v > max_object_vertices) {
        return plg_failure::too_many_vertices;
    }
    if (n > max_object_polys) {
        return plg_failure::too_many_polygons;
    }
    return plg_failure::none;
}

plg_failure read_plg_vertex(const char* line, float scale, point_3d* vertex) {
    const char* p = line;
    float x = 0;
    float y = 0;
    float z = 0;
    if (!scan_float(p, x) || !scan_float(p, y) || !scan_float(p, z)) {
        return plg_failure::bad_file;
    }
    vertex->x = x * scale;
    vertex->y = y * scale;
    vertex->z = z * scale;
    return plg_failure::none;
}

plg_failure read_plg_polygon(const char* line, long vertices, plg_polygon* polygon) {
    const char* p = line;
    char token[plg_line_size];
    *polygon = plg_polygon{};
    if (!next_token(p, token, plg_line_size)) {
        return plg_failure::bad_file;
    }
    polygon->descriptor = decode_color_descriptor(token);
    if (!next_token(p, token, plg_line_size)) {
        return plg_failure::bad_file;
    }
    polygon->points = decimal_value(token);
    // A line holds fewer tokens than it has characters, whatever its count.
    while (polygon->indices_read < polygon->points && next_token(p, token, plg_line_size)) {
        long index = decimal_value(token);
        // Tested as a long, before the narrowing below: 65536 would become 0 as int16_t and pass
        // for a vertex.
        if (polygon->first_bad < 0 && (index < 0 || index >= vertices)) {
            polygon->first_bad = polygon->indices_read;
            polygon->bad_value = index;
        }
        // A count above 4 still has its tokens counted, but only the first four have room here.
        if (polygon->indices_read < max_poly_points) {
            polygon->indices[polygon->indices_read] = static_cast<int16_t>(index);
        }
        ++polygon->indices_read;
    }
    if (polygon->points == 0) {
        return plg_failure::bad_point_count;
    }
    if (polygon->points < 0) {
        return plg_failure::negative_count;
    }
    if (polygon->points > max_poly_points) {
        return plg_failure::too_many_points;
    }
    // Tested before the missing-index case: with 8 vertices, a count of 4 followed by 0 1 9 gives
    // bad_index, not bad_file.
    if (polygon->first_bad >= 0) {
        return plg_failure::bad_index;
    }
    if (polygon->indices_read < polygon->points) {
        return plg_failure::bad_file;
    }
    return plg_failure::none;
}
