/*
 * Checks how a tick becomes a height map, from the seed up. A tick is cut down to a seed in
 * world_state.random_seed, each jitter_height call advances that seed and displaces an average,
 * and grow_relief spends such draws square by square to fill height_map. Since seed and map are
 * global, a test sets the seed before it grows a relief, and the order of the draws decides the
 * result. Later tests compare whole maps, sums and final seeds, one of them against a second
 * traversal written here.
 */
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct TickSeed {
    const char* name;
    std::uint32_t tick;
    std::int32_t seed;
};

class SeedFromTick : public ::testing::TestWithParam<TickSeed> {};

// The seed is (tick & 0xFFFF) | 1, so an even tick shares its seed with the odd one after it:
// 0xABCD1234 keeps 0x1234 and becomes 0x1235.
TEST_P(SeedFromTick, KeepsLow16BitsAndForcesBit0) {
    reset_world_state();
    seed_generator(GetParam().tick);
    EXPECT_EQ(world_state.random_seed, GetParam().seed);
}

INSTANTIATE_TEST_SUITE_P(Ticks, SeedFromTick,
                         ::testing::Values(TickSeed{"tick_0", 0, 1}, TickSeed{"tick_1", 1, 1},
                                           TickSeed{"tick_2", 2, 3},
                                           TickSeed{"above_bit_15_ignored", 0x10000, 1},
                                           TickSeed{"mixed_high_bits", 0xABCD1234, 0x1235},
                                           TickSeed{"low_FFFE", 0xFFFE, 65535},
                                           TickSeed{"low_FFFF", 0x7FFFFFFF, 65535},
                                           TickSeed{"largest_tick", 0xFFFFFFFF, 65535},
                                           TickSeed{"fixed_point_5554", 0x5554, 21845}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Draw {
    const char* name;
    std::int32_t seed_before;
    std::int32_t half;
    std::int32_t average;
    std::int32_t seed_after;
    std::int32_t height;
};

class JitterHeight : public ::testing::TestWithParam<Draw> {};

// The seed goes to seed * 16807 mod 65535, and the new value supplies both parts of the
// displacement: its low bits under the mask 4 * half - 1 are the size, and bit 9 set makes it
// negative. From seed 1 with half 1, the draw is 16807 = 0x41A7, size 3, bit 9 clear, so 100
// becomes 103. The next draw, 19399 = 0x4BC7, has bit 9 set and gives 97. Results are clamped to
// 0..255.
TEST_P(JitterHeight, AdvancesSeedAndDisplaces) {
    reset_world_state();
    world_state.random_seed = GetParam().seed_before;
    EXPECT_EQ(jitter_height(GetParam().half, GetParam().average), GetParam().height);
    EXPECT_EQ(world_state.random_seed, GetParam().seed_after);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, JitterHeight,
    ::testing::Values(
        // The first three draws of seed 1, as the first pass of grow_relief consumes them.
        Draw{"seed1_first_clamps_high", 1, 128, 0, 16807, 255},
        Draw{"seed1_second_clamps_low", 16807, 128, 0, 19399, 0},
        Draw{"seed1_third_clamps_high", 19399, 128, 63, 2368, 255},
        // Sign from bit 9 of the draw even when the magnitude mask is far below it.
        Draw{"small_half_positive", 1, 1, 100, 16807, 103},
        Draw{"small_half_sign_from_draw", 16807, 1, 100, 19399, 97},
        Draw{"half_64_mask_255", 1, 64, 50, 16807, 50 + 0xA7},
        // Modulus 65535: seed 65535 falls to 0 and stays there, 21845 maps to itself.
        Draw{"seed_65535_draws_0", 65535, 128, 77, 0, 77},
        Draw{"seed_0_stays_0", 0, 128, 77, 0, 77},
        Draw{"seed_21845_fixed_point", 21845, 2, 10, 21845, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GrowRelief, FirstPassSetsFirstThreeSamplesFromSeed1) {
    reset_world_state();
    world_state.random_seed = 1;
    world_state.height_map[0] = 0;
    // The square spans the whole map, so its four corners wrap to sample 0 and the averages start
    // from 0. The final seed, 2368, is the third draw from seed 1, which shows that this call
    // takes three draws and does not go on to smaller squares.
    subdivide_square(128, 128, 0, 0);
    EXPECT_EQ(world_state.height_map[128], 255);       // (128, 0): 423 clamped
    EXPECT_EQ(world_state.height_map[128 * 256], 0);   // (0, 128): -455 clamped
    EXPECT_EQ(world_state.height_map[128 * 257], 255); // (128, 128): 320 clamped
    EXPECT_EQ(world_state.random_seed, 2368);
}

TEST(GrowRelief, Tick0EndsAtKnownSeedAndSum) {
    reset_world_state();
    seed_generator(0);
    grow_relief();
    EXPECT_EQ(world_state.random_seed, 9058);
    EXPECT_EQ(map_sum(world_state.height_map), 7213612u);
}

// The passes visit 1 + 4 + 16 + ... + 16384 = 21845 squares at three draws each, which makes
// 65535: one for each sample except sample 0, which is set to 0 without a draw.
TEST(GrowRelief, ConsumesExactly65535Draws) {
    reset_world_state();
    for (std::int32_t seed : {1, 3, 12345, 65533}) {
        world_state.random_seed = seed;
        // Half and average do not affect how the seed moves, so any arguments serve to count
        // draws.
        for (int i = 0; i < 65535; ++i) {
            jitter_height(1, 0);
        }
        const std::int32_t expected = world_state.random_seed;
        world_state.random_seed = seed;
        grow_relief();
        EXPECT_EQ(world_state.random_seed, expected) << "seed " << seed;
    }
}

TEST(GrowRelief, Seed65535GivesAllZeroMap) {
    reset_world_state();
    // Filled with non-zero bytes first, so a sample that grow_relief failed to write would show in
    // the sum. Seed 65535 draws 0 from then on, so every average of zeros stays 0.
    std::memset(world_state.height_map, 0xAB, MAP_SAMPLES);
    seed_generator(0xFFFF);
    grow_relief();
    EXPECT_EQ(map_sum(world_state.height_map), 0u);
}

TEST(GrowRelief, SameSeedGivesSameMap) {
    reset_world_state();
    seed_generator(0x2468);
    grow_relief();
    static Map first;
    std::memcpy(first, world_state.height_map, MAP_SAMPLES);
    // Overwrites the first relief, so the second has to be grown anew and cannot depend on what
    // the map held.
    std::memset(world_state.height_map, 0x55, MAP_SAMPLES);
    seed_generator(0x2468);
    grow_relief();
    EXPECT_EQ(std::memcmp(first, world_state.height_map, MAP_SAMPLES), 0);
}

// The same squares and draws as grow_relief, but each pass visits its squares row by row.
void grow_relief_row_by_row() {
    Map& h = world_state.height_map;
    // Both coordinates wrap at 256, so a square on the right or bottom edge takes its far corners
    // from column 0 or row 0.
    auto at = [&h](int x, int y) -> std::uint8_t& { return h[((y & 255) << 8) | (x & 255)]; };
    h[0] = 0;
    for (int level = 128; level >= 1; level /= 2) {
        for (int y = 0; y < 256; y += 2 * level) {
            for (int x = 0; x < 256; x += 2 * level) {
                // Corners lie on multiples of 2 * level, which earlier passes have already filled.
                const int tl = at(x, y), tr = at(x + 2 * level, y), bl = at(x, y + 2 * level),
                          br = at(x + 2 * level, y + 2 * level);
                // The draws go top edge, left edge, centre; swapping them would hand the same
                // random values to other samples.
                at(x + level, y) = static_cast<std::uint8_t>(jitter_height(level, (tr + tl) / 2));
                at(x, y + level) = static_cast<std::uint8_t>(jitter_height(level, (tl + bl) / 2));
                at(x + level, y + level) =
                    static_cast<std::uint8_t>(jitter_height(level, (br + tr + tl + bl) / 4));
            }
        }
    }
}

TEST(GrowRelief, TraversalOrderIsPartOfTheResult) {
    reset_world_state();
    world_state.random_seed = 1;
    grow_relief();
    static Map z_order;
    std::memcpy(z_order, world_state.height_map, MAP_SAMPLES);
    const std::int32_t z_seed = world_state.random_seed;

    world_state.random_seed = 1;
    grow_relief_row_by_row();
    EXPECT_EQ(world_state.random_seed, z_seed) << "both orders take the same number of draws";
    EXPECT_NE(std::memcmp(z_order, world_state.height_map, MAP_SAMPLES), 0);
}

// Seed 21845 = 0x5555 maps to itself and has bit 9 clear, so each draw pushes up, by 341 in the
// first pass and by 1 in the last.
TEST(GrowRelief, Seed21845DisplacesUpwardEverywhere) {
    reset_world_state();
    seed_generator(0x5555);
    grow_relief();
    const auto high = std::count(world_state.height_map, world_state.height_map + MAP_SAMPLES, 255);
    EXPECT_GT(high, MAP_SAMPLES * 85 / 100);
    // Sample 0 stays 0, so the count cannot reach the full map.
    EXPECT_LT(high, MAP_SAMPLES);
}

} // namespace
