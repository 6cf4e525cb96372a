#pragma once
// The lines of a PLG file read field by field, and what of them a load
// refuses: the steps load_plg_object takes, shared with the file checker
// (vga3d-plg), so that the two read every file alike.

#include <cstdint>

#include "engine/object.h"

// What makes a load fail, or nothing.
enum class plg_failure : int16_t {
    none,               // the line is taken
    bad_file,           // a line or a field of it is missing
    bad_point_count,    // a polygon's point count is 0 or no number
    negative_count,     // a count below 0
    too_many_vertices,  // more than max_object_vertices
    too_many_polygons,  // more than max_object_polys
    too_many_points,    // a polygon of more than max_poly_points
    bad_index,          // a vertex index that names no vertex of the object
};

// The loader's message for the failure, a printf format with one "%s" for
// the file's name ("\nError with PLG file %s").
const char* plg_failure_message(plg_failure failure);

// The header line: a name and the two counts, as read.
struct plg_header {
    long vertices = 0;  // as written, saturated far beyond any record
    long polygons = 0;  // likewise
};

// Reads a header line ("%s %d %d"). bad_file when a field is missing,
// else what the counts make of the load: negative_count, too_many_vertices,
// too_many_polygons, or none.
plg_failure read_plg_header(const char* line, plg_header* header);

// Reads a vertex line ("%f %f %f"), each coordinate times scale, into
// vertex's x, y and z. bad_file when a number is missing (vertex then
// unchanged).
plg_failure read_plg_vertex(const char* line, float scale, point_3d* vertex);

// A polygon line's fields, as read.
struct plg_polygon {
    uint16_t descriptor = 0;  // the colour descriptor
    long points = 0;          // the point count as written; 0 for no number
    long indices_read = 0;    // index tokens on the line, at most `points`
    long first_bad = -1;      // the position of the first index naming no vertex, or -1
    long bad_value = 0;       // that index
    int16_t indices[max_poly_points] = {};  // the first indices, those that fit
};

// Reads a polygon line of an object of `vertices` vertices: the
// descriptor, the point count and up to `points` indices (tokens after
// them are ignored). The failure is the first the loader meets: bad_file
// without a descriptor and a count; bad_point_count, negative_count or
// too_many_points for the count; then, index by index, bad_index or
// bad_file for one missing.
plg_failure read_plg_polygon(const char* line, long vertices, plg_polygon* polygon);
