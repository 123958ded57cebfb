// The raw relief: midpoint displacement over a toroidal 256 x 256 grid, with draws from a small
// multiplicative generator consumed in Z order. The order is part of the result.
#include "world/world_state.h"

namespace {

constexpr std::uint32_t GENERATOR_FACTOR = 16807;
constexpr std::uint32_t GENERATOR_MODULUS = 65535; // 0xFFFF, not 65536
constexpr std::int32_t NEGATIVE_BIT = 0x200;

// seed * factor mod 65535, for seeds 0..65535 and factors below 65535. Since 65536 is one more
// than the modulus, the product's high and low halves add up to the same remainder, and one
// subtraction finishes it: no division on the chain that links every draw to the one before.
constexpr std::int32_t advance_seed(std::int32_t seed, std::uint32_t factor) {
    const std::uint32_t product = static_cast<std::uint32_t>(seed) * factor;
    const std::uint32_t folded = (product >> 16) + (product & 0xFFFFu);
    return static_cast<std::int32_t>(folded >= GENERATOR_MODULUS ? folded - GENERATOR_MODULUS
                                                                 : folded);
}

// The generator one, two and three draws on: a square's three draws all come straight from the
// state before it, side by side.
constexpr std::uint32_t ONE_DRAW = GENERATOR_FACTOR;
constexpr std::uint32_t TWO_DRAWS = ONE_DRAW * ONE_DRAW % GENERATOR_MODULUS;
constexpr std::uint32_t THREE_DRAWS = TWO_DRAWS * ONE_DRAW % GENERATOR_MODULUS;

// Checked over every seed, a slice of seeds per assertion so that no single constant evaluation
// outgrows a compiler's step limit (clang's is about a million steps).
constexpr std::uint32_t SEEDS_PER_CHECK = 8192;

constexpr bool advancing_matches_the_generator(std::uint32_t first_seed) {
    for (std::uint32_t seed = first_seed; seed < first_seed + SEEDS_PER_CHECK; ++seed) {
        const std::uint32_t one = seed * GENERATOR_FACTOR % GENERATOR_MODULUS;
        const std::uint32_t two = one * GENERATOR_FACTOR % GENERATOR_MODULUS;
        const std::uint32_t three = two * GENERATOR_FACTOR % GENERATOR_MODULUS;
        const auto signed_seed = static_cast<std::int32_t>(seed);
        if (advance_seed(signed_seed, ONE_DRAW) != static_cast<std::int32_t>(one) ||
            advance_seed(signed_seed, TWO_DRAWS) != static_cast<std::int32_t>(two) ||
            advance_seed(signed_seed, THREE_DRAWS) != static_cast<std::int32_t>(three)) {
            return false;
        }
    }
    return true;
}
static_assert(advancing_matches_the_generator(0 * SEEDS_PER_CHECK));
static_assert(advancing_matches_the_generator(1 * SEEDS_PER_CHECK));
static_assert(advancing_matches_the_generator(2 * SEEDS_PER_CHECK));
static_assert(advancing_matches_the_generator(3 * SEEDS_PER_CHECK));
static_assert(advancing_matches_the_generator(4 * SEEDS_PER_CHECK));
static_assert(advancing_matches_the_generator(5 * SEEDS_PER_CHECK));
static_assert(advancing_matches_the_generator(6 * SEEDS_PER_CHECK));
static_assert(advancing_matches_the_generator(7 * SEEDS_PER_CHECK));

// The height a draw gives: average displaced by up to 4 * half - 1, clamped to 0..255.
constexpr std::int32_t displaced_height(std::int32_t draw, std::int32_t half,
                                        std::int32_t average) {
    const std::int32_t magnitude = draw & (4 * half - 1);
    // The sign comes from the draw itself, above the widest magnitude mask.
    std::int32_t height = (draw & NEGATIVE_BIT) != 0 ? average - magnitude : average + magnitude;
    if (height < 0) {
        height = 0;
    }
    if (height > 255) {
        height = 255;
    }
    return height;
}

// The three new samples of one square of half-size half whose top left corner is (x, y): the
// middles of its top and left edges and its centre, from the square's corners and the three
// draws after seed, which it returns.
[[gnu::always_inline]] inline std::int32_t fill_square(std::int32_t half, std::int32_t x,
                                                       std::int32_t y, std::int32_t seed) {
    // The top left corner lies inside the map; the right and bottom edges may lie on the map's
    // first column or row again.
    Map& map = world_state.height_map;
    const std::int32_t row = y << 8;
    const std::int32_t far_row = ((y + 2 * half) & 255) << 8;
    const std::int32_t far_column = (x + 2 * half) & 255;
    const std::int32_t top_left = map[row + x];
    const std::int32_t top_right = map[row + far_column];
    const std::int32_t bottom_left = map[far_row + x];
    const std::int32_t bottom_right = map[far_row + far_column];
    const std::int32_t first = advance_seed(seed, ONE_DRAW);
    const std::int32_t second = advance_seed(seed, TWO_DRAWS);
    const std::int32_t third = advance_seed(seed, THREE_DRAWS);
    map[row + x + half] =
        static_cast<std::uint8_t>(displaced_height(first, half, (top_right + top_left) / 2));
    map[row + (half << 8) + x] =
        static_cast<std::uint8_t>(displaced_height(second, half, (top_left + bottom_left) / 2));
    map[row + (half << 8) + x + half] = static_cast<std::uint8_t>(
        displaced_height(third, half, (bottom_right + top_right + top_left + bottom_left) / 4));
    return third;
}

// subdivide_square with the generator's state carried along instead of read from and written
// back to the world record at every draw; returns the state after the square's draws. The
// squares one step above the smallest fill their four quarters in place, which saves most calls.
std::int32_t grow_square(std::int32_t level, std::int32_t half, std::int32_t x, std::int32_t y,
                         std::int32_t seed) {
    while (half != level) {
        const std::int32_t quarter = half / 2;
        if (quarter == level) {
            seed = fill_square(level, x, y, seed);
            seed = fill_square(level, x + half, y, seed);
            seed = fill_square(level, x, y + half, seed);
            return fill_square(level, x + half, y + half, seed);
        }
        seed = grow_square(level, quarter, x, y, seed);
        seed = grow_square(level, quarter, x + half, y, seed);
        seed = grow_square(level, quarter, x, y + half, seed);
        x += half;
        y += half;
        half = quarter;
    }
    return fill_square(level, x, y, seed);
}

} // namespace

void seed_generator(std::uint32_t tick) {
    world_state.random_seed = static_cast<std::int32_t>((tick & 0xFFFEu) | 1u);
}

std::int32_t jitter_height(std::int32_t half, std::int32_t average) {
    world_state.random_seed = advance_seed(world_state.random_seed, ONE_DRAW);
    return displaced_height(world_state.random_seed, half, average);
}

void subdivide_square(std::int32_t level, std::int32_t half, std::int32_t x, std::int32_t y) {
    world_state.random_seed = grow_square(level, half, x, y, world_state.random_seed);
}

void grow_relief() {
    // Through the wrap this one sample is all four corners of the whole map.
    world_state.height_map[0] = 0;
    std::int32_t seed = world_state.random_seed;
    for (std::int32_t level = 128; level >= 1; level /= 2) {
        seed = grow_square(level, 128, 0, 0, seed);
    }
    world_state.random_seed = seed;
}
