// Reference terrain pass: 200 depth slices from far to near, each sampled at 256 points across;
// in every column the strip between two successive slices' ground points is filled downward.
#include "render/frame_rules.h"
#include "render/render.h"
#include "world/world_state.h"

void terrain_pass_plain() {
    for (int column = 0; column < FRAME_WIDTH; ++column) {
        world_state.column_top[column] = FRAME_HEIGHT;
    }
    for (std::int32_t depth = FARTHEST_DEPTH; depth >= DEPTH_STEP; depth -= DEPTH_STEP) {
        const SliceConstants slice = slice_constants(depth);
        const std::uint8_t* smooth_row = world_state.smooth_map + slice.map_row * MAP_SIZE;
        const std::uint8_t* shade_row = world_state.shade_map + slice.map_row * MAP_SIZE;
        std::int32_t position = slice.start_position; // 16.16 map cells
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            position += slice.position_step;
            const std::int32_t height = sample_map_row(smooth_row, position); // 8.8
            const std::int32_t new_top = ground_row(slice, height);
            const std::int32_t shade = sample_map_row(shade_row, position); // 8.8
            const std::int32_t prev_top = world_state.column_top[column];
            const std::int32_t prev_shade = world_state.column_shade[column];
            world_state.column_top[column] = new_top;
            world_state.column_shade[column] = shade;
            if (prev_top >= FRAME_HEIGHT || prev_top >= new_top) {
                continue;
            }
            // 8.8 shade change per row down the strip.
            const std::int32_t shade_step = (shade - prev_shade) / (new_top - prev_top);
            // 16-bit accumulator; bits 14 and 15 carry the colour band and are set anew per row.
            std::uint32_t accumulator = static_cast<std::uint32_t>(prev_shade);
            for (std::int32_t row = prev_top + 1; row <= new_top; ++row) {
                accumulator = (accumulator + static_cast<std::uint32_t>(shade_step)) & 0xFFFFu;
                if (row < 0) {
                    continue;
                }
                if (row > FRAME_HEIGHT - 1) {
                    break;
                }
                accumulator = with_band(accumulator, row, slice.high_row, slice.middle_row);
                put_pixel(world_state.frame->bytes + row * FRAME_STRIDE + column * 3,
                          world_state.palette[accumulator >> SHADE_SHIFT]);
            }
        }
    }
}
