// Sky pass: a perspective cloud ceiling over a stepped horizon band.
#include "render/frame_rules.h"
#include "render/render.h"
#include "world/world_state.h"

namespace {

void cloud_rows() {
    // Runs on from row to row without being reset, which relies on FRAME_STRIDE being exactly
    // FRAME_WIDTH * 3.
    std::uint8_t* pixel = world_state.frame->bytes;
    for (std::int32_t row = 0; row < CLOUD_ROWS; ++row) {
        const CloudRow cloud = cloud_row(row);
        std::int32_t position = cloud.start_position; // 16.16 cloud cells
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            put_pixel(pixel, world_state.palette[cloud.cells[cloud_column(position)]]);
            pixel += 3;
            // Stepped after the pixel is written, so column 0 shows start_position itself; the
            // terrain pass steps before it samples.
            position += cloud.position_step;
        }
    }
}

void horizon_band() {
    std::uint8_t* pixel = world_state.frame->bytes + CLOUD_ROWS * FRAME_STRIDE;
    for (std::int32_t row = CLOUD_ROWS; row < SKY_ROWS; ++row) {
        // The entry depends on the row alone, so one lookup serves the whole row.
        const Colour colour = world_state.palette[horizon_entry(row)];
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            put_pixel(pixel, colour);
            pixel += 3;
        }
    }
}

} // namespace

void sky_pass() {
    cloud_rows();
    horizon_band();
}
