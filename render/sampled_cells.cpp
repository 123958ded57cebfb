// The sampled cells, stepped through as the reference passes step: far slices to near, each
// column's position one step on from the last; each ceiling row left to right.
#include "render/sampled_cells.h"

#include "render/frame_rules.h"
#include "render/render.h"

#include <cstring>

void mark_terrain_cells(Map& cells) {
    std::memset(cells, 0, sizeof(Map));
    for (std::int32_t depth = FARTHEST_DEPTH; depth >= DEPTH_STEP; depth -= DEPTH_STEP) {
        const SliceConstants slice = slice_constants(depth);
        std::uint8_t* row = cells + slice.map_row * MAP_SIZE;
        std::int32_t position = slice.start_position;
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            position += slice.position_step;
            row[map_column(position)] = 1;
        }
    }
}

void mark_cloud_cells(Map& cells) {
    std::memset(cells, 0, sizeof(Map));
    for (std::int32_t frame_row = 0; frame_row < CLOUD_ROWS; ++frame_row) {
        const CloudRow cloud = cloud_row(frame_row);
        std::uint8_t* row = cells + (cloud.cells - world_state.cloud_map);
        std::int32_t position = cloud.start_position;
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            row[cloud_column(position)] = 1;
            position += cloud.position_step;
        }
    }
}
