#pragma once
// Loading an object from a PLG file: a text file of a header (name, vertex
// count, polygon count), one line per vertex and one per polygon (colour
// descriptor, point count, vertex indices). "#" and ";" begin comments;
// blank lines may stand anywhere.

#include <cstdint>

#include "engine/object.h"

// The id the next load that gets past its header takes; 0 at start.
extern int16_t next_object_id;

// Loads the file into object, each coordinate multiplied by scale. 1 when
// the whole file was read; 0 on any failure, after printing one message to
// standard output. After a failure past the header the object keeps what
// was stored until then. A file that does not fit the record (too many
// vertices, polygons or points, a negative count, an index that names no
// vertex) is refused before anything of it is stored out of place. The
// demo programs call it once at start-up.
int16_t load_plg_object(object_3d* object, const char* filename, float scale);

// Sets radius to the distance of the farthest local vertex from the origin
// and returns it through scalar_result. Called by the loader after the last
// polygon.
float* compute_object_radius(object_3d* object);
