// The raw relief: midpoint displacement over a toroidal 256 x 256 grid, with draws from a small
// multiplicative generator consumed in Z order. The order is part of the result.
#include "world/world_state.h"

namespace {

constexpr std::int32_t GENERATOR_FACTOR = 16807;
constexpr std::int32_t GENERATOR_MODULUS = 65535; // 0xFFFF, not 65536
constexpr std::int32_t NEGATIVE_BIT = 0x200;

std::uint8_t& height_at(std::int32_t x, std::int32_t y) {
    return world_state.height_map[((y & 255) << 8) | (x & 255)];
}

} // namespace

void seed_generator(std::uint32_t tick) {
    world_state.random_seed = static_cast<std::int32_t>((tick & 0xFFFEu) | 1u);
}

std::int32_t jitter_height(std::int32_t half, std::int32_t average) {
    // The seed stays within 0..65535, so the product stays below 2^31.
    world_state.random_seed = (world_state.random_seed * GENERATOR_FACTOR) % GENERATOR_MODULUS;
    const std::int32_t r = world_state.random_seed;
    const std::int32_t magnitude = r & (4 * half - 1);
    // The sign comes from r itself, above the widest magnitude mask.
    std::int32_t height = (r & NEGATIVE_BIT) != 0 ? average - magnitude : average + magnitude;
    if (height < 0) {
        height = 0;
    }
    if (height > 255) {
        height = 255;
    }
    return height;
}

void subdivide_square(std::int32_t level, std::int32_t half, std::int32_t x, std::int32_t y) {
    while (half != level) {
        const std::int32_t quarter = half / 2;
        subdivide_square(level, quarter, x, y);
        subdivide_square(level, quarter, x + half, y);
        subdivide_square(level, quarter, x, y + half);
        x += half;
        y += half;
        half = quarter;
    }
    const std::int32_t top_left = height_at(x, y);
    const std::int32_t top_right = height_at(x + 2 * half, y);
    const std::int32_t bottom_left = height_at(x, y + 2 * half);
    const std::int32_t bottom_right = height_at(x + 2 * half, y + 2 * half);
    height_at(x + half, y) =
        static_cast<std::uint8_t>(jitter_height(half, (top_right + top_left) / 2));
    height_at(x, y + half) =
        static_cast<std::uint8_t>(jitter_height(half, (top_left + bottom_left) / 2));
    height_at(x + half, y + half) = static_cast<std::uint8_t>(
        jitter_height(half, (bottom_right + top_right + top_left + bottom_left) / 4));
}

void grow_relief() {
    // Through the wrap this one sample is all four corners of the whole map.
    world_state.height_map[0] = 0;
    for (std::int32_t level = 128; level >= 1; level /= 2) {
        subdivide_square(level, 128, 0, 0);
    }
}
