// Eye height: bilinear interpolation of the smoothed relief on a 16 x 16 sub-grid per cell.
#include "render/render.h"
#include "world/world_state.h"

namespace {

// The smoothed relief at cell (column, row), both 0..255.
std::int32_t smooth_height(std::int32_t column, std::int32_t row) {
    return world_state.smooth_map[(row << 8) | column];
}

} // namespace

void update_eye_height() {
    const std::int32_t column = camera_cell(world_state.camera_x);
    const std::int32_t column_fraction = world_state.camera_x & 15; // 1/16 cell
    const std::int32_t row = camera_cell(world_state.camera_y);
    const std::int32_t row_fraction = world_state.camera_y & 15; // 1/16 cell
    const std::int32_t next_column = (column + 1) & 255;
    const std::int32_t next_row = (row + 1) & 255;
    // The weights add up to 256, so this is the 8.8 ground height plus the clearance.
    std::int32_t eye_height =
        row_fraction * (smooth_height(column, next_row) * (16 - column_fraction) +
                        smooth_height(next_column, next_row) * column_fraction) +
        (16 - row_fraction) * (smooth_height(next_column, row) * column_fraction +
                               smooth_height(column, row) * (16 - column_fraction)) +
        EYE_CLEARANCE;
    if (eye_height > EYE_CEILING) {
        eye_height = EYE_CEILING;
    }
    world_state.camera_height = eye_height;
}
