// Eye height: bilinear interpolation of the smoothed relief on a 16 x 16 sub-grid per cell.
#include "render/render.h"
#include "world/world_state.h"

void update_eye_height() {
    const std::int32_t ix = (world_state.camera_x >> 4) & 255;
    const std::int32_t fx = world_state.camera_x & 15;
    const std::int32_t iy = (world_state.camera_y >> 4) & 255;
    const std::int32_t fy = world_state.camera_y & 15;
    const std::int32_t ix1 = (ix + 1) & 255;
    const std::int32_t iy1 = (iy + 1) & 255;
    const Map& s = world_state.smooth_map;
    auto at = [&s](std::int32_t x, std::int32_t y) -> std::int32_t { return s[(y << 8) | x]; };
    // The weights add up to 256, so e is 8.8 ground height plus the clearance.
    std::int32_t e = fy * (at(ix, iy1) * (16 - fx) + at(ix1, iy1) * fx) +
                     (16 - fy) * (at(ix1, iy) * fx + at(ix, iy) * (16 - fx)) + EYE_CLEARANCE;
    if (e > EYE_CEILING) {
        e = EYE_CEILING;
    }
    world_state.camera_height = e;
}
