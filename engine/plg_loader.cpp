#include "engine/plg_loader.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/plg_fields.h"
#include "engine/plg_line.h"
#include "engine/shading.h"
#include "platform/files.h"

int16_t next_object_id = 0;

namespace {

// The loader's messages; each is printed with the file name as given.
constexpr const char* cannot_open = "\nCouldn't open file %s";
constexpr const char* bad_file = "\nError with PLG file %s";
constexpr const char* bad_point_count = "\nError with PLG file (number of vertices) %s";
constexpr const char* negative_count = "\nError with PLG file (negative count) %s";
constexpr const char* too_many_vertices = "\nError with PLG file (more than 24 vertices) %s";
constexpr const char* too_many_polygons = "\nError with PLG file (more than 16 polygons) %s";
constexpr const char* too_many_points =
    "\nError with PLG file (more than 4 vertices in a polygon) %s";
constexpr const char* bad_index = "\nError with PLG file (vertex index out of range) %s";

int16_t fail(std::FILE* fp, const char* message, const char* filename) {
    std::fclose(fp);
    std::printf(message, filename);
    return 0;
}

// Reads the header's counts. Null when they fit the record, else the
// message that refuses the file.
const char* read_header(const char* line, int16_t& vertices, int16_t& polys) {
    const char* p = line;
    long v = 0;
    long n = 0;
    if (!skip_word(p) || !scan_integer(p, v) || !scan_integer(p, n)) {
        return bad_file;
    }
    if (v < 0 || n < 0) {
        return negative_count;
    }
    if (v > max_object_vertices) {
        return too_many_vertices;
    }
    if (n > max_object_polys) {
        return too_many_polygons;
    }
    vertices = static_cast<int16_t>(v);
    polys = static_cast<int16_t>(n);
    return nullptr;
}

const char* read_vertex(const char* line, float scale, point_3d* vertex) {
    const char* p = line;
    float x = 0;
    float y = 0;
    float z = 0;
    if (!scan_float(p, x) || !scan_float(p, y) || !scan_float(p, z)) {
        return bad_file;
    }
    vertex->x = x * scale;
    vertex->y = y * scale;
    vertex->z = z * scale;
    return nullptr;
}

void set_normal_length(const object_3d* object, polygon_3d* poly) {
    vector_3d normal = polygon_normal(object->vertices_local, *poly);
    float length = *vector_length_3d(&normal);
    // A polygon without a normal (repeated or collinear points, or fewer
    // than three) gets 0: the shading step then lights it by the ambient
    // light alone. Neither 15 over 0 nor a quotient beyond a float is ever
    // formed, since either stops the program where such exceptions trap.
    const double quotient = length > 0.0f ? 15.0 / static_cast<double>(length) : 0.0;
    poly->normal_length =
        quotient <= std::numeric_limits<float>::max() ? static_cast<float>(quotient) : 0.0f;
}

const char* read_polygon(const char* line, const object_3d* object, polygon_3d* poly) {
    const char* p = line;
    char token[plg_line_size];
    if (!next_token(p, token, plg_line_size)) {
        return bad_file;
    }
    uint16_t descriptor = decode_color_descriptor(token);
    if (!next_token(p, token, plg_line_size)) {
        return bad_file;
    }
    long points = decimal_value(token);
    if (points == 0) {
        return bad_point_count;
    }
    if (points < 0) {
        return negative_count;
    }
    if (points > max_poly_points) {
        return too_many_points;
    }
    poly->num_points = static_cast<int16_t>(points);
    poly->color = static_cast<int16_t>(descriptor & 0xff);
    poly->shading = static_cast<int16_t>(descriptor >> 12);
    poly->two_sided = static_cast<int16_t>((descriptor >> 8) & 0xf);
    poly->visible = 1;
    poly->clipped = 0;
    poly->active = 1;
    for (long i = 0; i < points; ++i) {
        if (!next_token(p, token, plg_line_size)) {
            return bad_file;
        }
        long index = decimal_value(token);
        if (index < 0 || index >= object->num_vertices) {
            return bad_index;
        }
        poly->vertex_list[i] = static_cast<int16_t>(index);
    }
    // The entries past the last point repeat it, so that every step that
    // reads three vertices of a one- or two-point polygon reads vertices of
    // this object.
    for (long i = points; i < max_poly_points; ++i) {
        poly->vertex_list[i] = poly->vertex_list[points - 1];
    }
    set_normal_length(object, poly);
    return nullptr;
}

}  // namespace

int16_t load_plg_object(object_3d* object, const char* filename, float scale) {
    std::FILE* fp = open_file(filename, "r");
    if (fp == nullptr) {
        std::printf(cannot_open, filename);
        return 0;
    }
    char line[plg_line_size];
    if (read_plg_line(line, plg_line_size, fp) == nullptr) {
        return fail(fp, bad_file, filename);
    }
    int16_t vertices = 0;
    int16_t polys = 0;
    if (const char* refusal = read_header(line, vertices, polys)) {
        return fail(fp, refusal, filename);
    }
    object->num_vertices = vertices;
    object->num_polys = polys;
    object->state = 1;
    object->world_pos.x = 0.0f;
    object->world_pos.y = 0.0f;
    object->world_pos.z = 0.0f;
    object->id = next_object_id++;

    for (int16_t i = 0; i < vertices; ++i) {
        if (read_plg_line(line, plg_line_size, fp) == nullptr) {
            return fail(fp, bad_file, filename);
        }
        if (const char* refusal = read_vertex(line, scale, &object->vertices_local[i])) {
            return fail(fp, refusal, filename);
        }
    }
    for (int16_t k = 0; k < polys; ++k) {
        if (read_plg_line(line, plg_line_size, fp) == nullptr) {
            return fail(fp, bad_file, filename);
        }
        if (const char* refusal = read_polygon(line, object, &object->polys[k])) {
            return fail(fp, refusal, filename);
        }
    }
    std::fclose(fp);
    compute_object_radius(object);
    return 1;
}

float* compute_object_radius(object_3d* object) {
    object->radius = 0.0f;
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        const point_3d& v = object->vertices_local[i];
        auto d = static_cast<float>(std::sqrt(static_cast<double>(v.x) * v.x +
                                              static_cast<double>(v.y) * v.y +
                                              static_cast<double>(v.z) * v.z));
        if (d > object->radius) {
            object->radius = d;
        }
    }
    scalar_result = object->radius;
    return &scalar_result;
}
