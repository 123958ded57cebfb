// Sky pass: a perspective cloud ceiling over a stepped horizon band.
#include "render/render.h"
#include "world/world_state.h"

namespace {

constexpr int HORIZON_PAIRS = 20; // band rows are painted two at a time

void put_pixel(std::uint8_t* pixel, Colour colour) {
    pixel[0] = static_cast<std::uint8_t>(colour);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour >> 16);
}

void cloud_rows() {
    // Distance from the eye up to a ceiling just below 768 height units, 8.8, times 1024.
    const std::int32_t k = (world_state.camera_height ^ 0x2FFFF) * 1024;
    std::uint8_t* pixel = world_state.frame->bytes;
    for (std::int32_t n = HORIZON_ROW; n > HORIZON_ROW - CLOUD_ROWS; --n) {
        const std::int32_t f = k / n;
        const std::int32_t v = ((world_state.camera_y * 512 + f) >> 16) & 255;
        const std::uint8_t* cloud_row = world_state.cloud_map + v * MAP_SIZE;
        std::int32_t u = world_state.camera_x * 512 - f;
        const std::int32_t du = f >> 7;
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            put_pixel(pixel, world_state.palette[cloud_row[(u >> 16) & 255]]);
            pixel += 3;
            u += du;
        }
    }
}

void horizon_band() {
    std::uint8_t* pixel = world_state.frame->bytes + CLOUD_ROWS * FRAME_STRIDE;
    for (int pair = 0; pair < HORIZON_PAIRS; ++pair) {
        const int entry = 15 - pair > 1 ? 15 - pair : 1;
        const Colour colour = world_state.palette[entry];
        for (int i = 0; i < 2 * FRAME_WIDTH; ++i) {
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
