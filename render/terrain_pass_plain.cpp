// Reference terrain pass: 200 depth slices from far to near, each sampled at 256 points across;
// in every column the strip between two successive slices' ground points is filled downward.
#include "render/render.h"
#include "world/world_state.h"

namespace {

void put_pixel(std::int32_t row, std::int32_t column, Colour colour) {
    std::uint8_t* pixel = world_state.frame->bytes + row * FRAME_STRIDE + column * 3;
    pixel[0] = static_cast<std::uint8_t>(colour);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour >> 16);
}

} // namespace

void terrain_pass_plain() {
    for (int k = 0; k < FRAME_WIDTH; ++k) {
        world_state.column_top[k] = FRAME_HEIGHT;
    }
    for (std::int32_t d = FARTHEST_DEPTH; d >= DEPTH_STEP; d -= DEPTH_STEP) {
        // Distance to the last sixteenth of the map row this slice samples.
        const std::int32_t g = d + (~world_state.camera_y & 15);
        std::int32_t o = world_state.camera_height / g + HORIZON_ROW; // row of height 0
        std::int32_t p = 65536 / g;                                   // 16.16 perspective scale
        const std::int32_t t = o - ((p * MIDDLE_ALTITUDE) >> 16);
        const std::int32_t r = o - ((p * HIGH_ALTITUDE) >> 16);
        if (d == DEPTH_STEP) {
            // The nearest slice puts all ground on the bottom edge, closing every column.
            o = FRAME_HEIGHT;
            p = 0;
        }
        const std::int32_t m = ((d + world_state.camera_y) >> 4) & 255;
        const std::uint8_t* smooth = world_state.smooth_map + m * MAP_SIZE;
        const std::uint8_t* shade = world_state.shade_map + m * MAP_SIZE;
        std::int32_t u = world_state.camera_x * 4096 - g * 8192; // 16.16 map cells
        const std::int32_t du = g * 64;
        for (int k = 0; k < FRAME_WIDTH; ++k) {
            u += du;
            const std::int32_t x0 = (u >> 16) & 255;
            const std::int32_t x1 = (x0 + 1) & 255;
            const std::int32_t a = u & 65535;
            const std::int32_t z = smooth[x0] * 256 + (((smooth[x1] - smooth[x0]) * a) >> 8);
            const std::int32_t new_top = o - ((z * p) >> 16);
            const std::int32_t s = shade[x0] * 256 + (((shade[x1] - shade[x0]) * a) >> 8);
            const std::int32_t prev_top = world_state.column_top[k];
            const std::int32_t prev_shade = world_state.column_shade[k];
            world_state.column_top[k] = new_top;
            world_state.column_shade[k] = s;
            if (prev_top >= FRAME_HEIGHT || prev_top >= new_top) {
                continue;
            }
            const std::int32_t q = (s - prev_shade) / (new_top - prev_top);
            // 16-bit accumulator; bits 14 and 15 carry the colour band and are set anew per row.
            std::uint32_t c = static_cast<std::uint32_t>(prev_shade);
            for (std::int32_t y = prev_top + 1; y <= new_top; ++y) {
                c = (c + static_cast<std::uint32_t>(q)) & 0xFFFFu;
                if (y < 0) {
                    continue;
                }
                if (y > FRAME_HEIGHT - 1) {
                    break;
                }
                c |= 0xC000u;
                if (y > r) {
                    c &= 0xBFFFu;
                }
                if (y > t) {
                    c ^= 0xC000u;
                }
                put_pixel(y, k, world_state.palette[c >> 8]);
            }
        }
    }
}
