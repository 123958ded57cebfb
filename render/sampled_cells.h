// The map cells a frame samples, for pictures that show where the rays go: the cells of the
// smoothed relief and the shade that each column of each terrain slice samples, and the cells of
// the cloud map that each column of each ceiling row shows. Both come from the renderer's own
// per-slice and per-row constants (frame_rules.h), read from world_state's camera as the
// renderer reads it; the maps themselves are not read.
#pragma once

#include "world/world_state.h"

// Sets cells[y * 256 + x] to 1 for every cell (x, y) in which a terrain slice's column samples
// smooth_map and shade_map (the cell its position lies in; the renderer blends it toward the next
// cell along the row, x + 1), and to 0 everywhere else. Reads camera_x and camera_y.
void mark_terrain_cells(Map& cells);

// Sets cells[y * 256 + x] to 1 for every cloud_map cell that a column of a ceiling row shows, and
// to 0 everywhere else. Reads camera_x, camera_y and camera_height (0..65535).
void mark_cloud_cells(Map& cells);
