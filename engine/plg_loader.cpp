#include "engine/plg_loader.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/plg_line.h"
#include "engine/plg_reading.h"
#include "engine/shading.h"
#include "platform/files.h"

int16_t next_object_id = 0;

namespace {

int16_t fail(std::FILE* fp, plg_failure failure, const char* filename) {
    std::fclose(fp);
    std::printf(plg_failure_message(failure), filename);
    return 0;
}

// Works on vertices that already carry the load's scale, so the factor fits the model as stored. A
// normal of length 25 gives 15 / 25 = 0.6.
void set_normal_length(const object_3d* object, polygon_3d* poly) {
    vector_3d normal = polygon_normal(object->vertices_local, *poly);
    float length = *vector_length_3d(&normal);
    // A polygon without a normal (repeated or collinear points, or fewer
    // than three) gets 0: the shading step then lights it by the ambient
    // light alone. Neither 15 over 0 nor a quotient beyond a float is ever
    // formed, since either stops the program where such exceptions trap.
    const double quotient = length > 0.0f ? 15.0 / static_cast<double>(length) : 0.0;
    // A length of 1e-38 would give 1.5e39, beyond the largest float, and so stores 0.
    poly->normal_length =
        quotient <= std::numeric_limits<float>::max() ? static_cast<float>(quotient) : 0.0f;
}

// Stores what the line gave, as far as the load goes: the fields once the
// count is one the record holds, then the indices before the first that
// fails.
plg_failure store_polygon(const plg_polygon& read, plg_failure failure, polygon_3d* poly) {
    if (failure != plg_failure::none && failure != plg_failure::bad_index &&
        failure != plg_failure::bad_file) {
        return failure;
    }
    if (read.points <= 0) {  // no count at all: nothing stored
        return failure;
    }
    poly->num_points = static_cast<int16_t>(read.points);
    poly->color = static_cast<int16_t>(read.descriptor & 0xff);
    poly->shading = static_cast<int16_t>(read.descriptor >> 12);
    poly->two_sided = static_cast<int16_t>((read.descriptor >> 8) & 0xf);
    poly->visible = 1;
    poly->clipped = 0;
    poly->active = 1;
    long good = read.first_bad >= 0 ? read.first_bad : read.indices_read;
    for (long i = 0; i < good; ++i) {
        poly->vertex_list[i] = read.indices[i];
    }
    if (failure != plg_failure::none) {
        return failure;
    }
    // The entries past the last point repeat it, so that every step that
    // reads three vertices of a one- or two-point polygon reads vertices of
    // this object.
    for (long i = read.points; i < max_poly_points; ++i) {
        poly->vertex_list[i] = poly->vertex_list[read.points - 1];
    }
    return plg_failure::none;
}

}  // namespace

int16_t load_plg_object(object_3d* object, const char* filename, float scale) {
    std::FILE* fp = open_file(filename, "r");
    if (fp == nullptr) {
        std::printf("\nCouldn't open file %s", filename);
        return 0;
    }
    plg_line_reader reader{fp};
    char line[plg_line_size];
    if (read_numbered_plg_line(&reader, line) == nullptr) {
        return fail(fp, plg_failure::bad_file, filename);
    }
    plg_header header;
    if (plg_failure failure = read_plg_header(line, &header); failure != plg_failure::none) {
        return fail(fp, failure, filename);
    }
    const auto vertices = static_cast<int16_t>(header.vertices);
    const auto polys = static_cast<int16_t>(header.polygons);
    object->num_vertices = vertices;
    object->num_polys = polys;
    object->state = 1;
    object->world_pos.x = 0.0f;
    object->world_pos.y = 0.0f;
    object->world_pos.z = 0.0f;
    object->id = next_object_id++;

    for (int16_t i = 0; i < vertices; ++i) {
        if (read_numbered_plg_line(&reader, line) == nullptr) {
            return fail(fp, plg_failure::bad_file, filename);
        }
        if (plg_failure failure = read_plg_vertex(line, scale, &object->vertices_local[i]);
            failure != plg_failure::none) {
            return fail(fp, failure, filename);
        }
    }
    for (int16_t k = 0; k < polys; ++k) {
        if (read_numbered_plg_line(&reader, line) == nullptr) {
            return fail(fp, plg_failure::bad_file, filename);
        }
        plg_polygon read;
        plg_failure failure = read_plg_polygon(line, vertices, &read);
        if (store_polygon(read, failure, &object->polys[k]) != plg_failure::none) {
            return fail(fp, failure, filename);
        }
        set_normal_length(object, &object->polys[k]);
    }
    std::fclose(fp);
    compute_object_radius(object);
    return 1;
}

// A farthest vertex at (3, 4, 0) gives 5; with no vertices the radius is 0.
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
    // The returned pointer leads to this shared variable, so a caller should read it before
    // anything else writes there; the object keeps its own copy.
    scalar_result = object->radius;
    return &scalar_result;
}
