#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

TEST(BuildWorld, Tick0DerivedSums) {
    reset_world_state();
    build_world(0);
    EXPECT_EQ(world_state.random_seed, 9058);
    EXPECT_EQ(map_sum(world_state.cloud_map), 2343065u);
    EXPECT_EQ(map_sum(world_state.smooth_map), 7184799u);
    EXPECT_EQ(map_sum(world_state.shade_map), 2096684u);
}

TEST(BuildWorld, FlatWorldOfSeed65535) {
    reset_world_state();
    build_world(0xFFFF);
    auto all = [](const Map& m, int v) {
        return std::all_of(m, m + MAP_SAMPLES, [v](std::uint8_t s) { return s == v; });
    };
    EXPECT_TRUE(all(world_state.cloud_map, 16));
    EXPECT_TRUE(all(world_state.smooth_map, 0));
    EXPECT_TRUE(all(world_state.shade_map, 32));
}

TEST(BuildWorld, LeavesCameraAlone) {
    reset_world_state();
    world_state.camera_x = 123;
    world_state.camera_y = 45678;
    build_world(77);
    EXPECT_EQ(world_state.camera_x, 123);
    EXPECT_EQ(world_state.camera_y, 45678);
}

struct CloudCase {
    int raw_height;
    int cloud_entry;
};

class CloudEntry : public ::testing::TestWithParam<CloudCase> {};

TEST_P(CloudEntry, SumsTwoShiftsSeparately) {
    reset_world_state();
    std::memset(world_state.height_map, GetParam().raw_height, MAP_SAMPLES);
    derive_maps();
    EXPECT_EQ(world_state.cloud_map[4321], GetParam().cloud_entry);
}

INSTANTIATE_TEST_SUITE_P(Heights, CloudEntry,
                         ::testing::Values(CloudCase{0, 16}, CloudCase{8, 17}, CloudCase{16, 19},
                                           CloudCase{167, 46}, CloudCase{168, 47},
                                           CloudCase{171, 47}, CloudCase{176, 49},
                                           CloudCase{255, 62}));

TEST(CloudMap, HoldsOnly32EntriesAndNever48) {
    std::set<int> seen;
    reset_world_state();
    for (int h = 0; h < 256; ++h) {
        world_state.height_map[h] = static_cast<std::uint8_t>(h);
    }
    derive_maps();
    seen.insert(world_state.cloud_map, world_state.cloud_map + 256);
    EXPECT_EQ(seen.size(), 32u);
    EXPECT_EQ(seen.count(48), 0u);
    EXPECT_EQ(*seen.begin(), 16);
    EXPECT_EQ(*seen.rbegin(), 62);
}

// A single raw sample of 255 reaches exactly the eight smoothed samples that have it as a tap,
// whatever row or map edge it sits on.
class SmoothingSpike : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SmoothingSpike, ReachesExactlyTheEightTapOwners) {
    const std::uint32_t j = GetParam();
    reset_world_state();
    world_state.height_map[j] = 255;
    derive_maps();
    std::set<std::uint32_t> owners;
    for (std::uint32_t offset :
         {0u, 1u, 65536u - 2u, 3u, 256u, 65536u - 256u, 768u, 65536u - 768u}) {
        owners.insert((j - offset) & 0xFFFFu);
    }
    ASSERT_EQ(owners.size(), 8u);
    for (std::uint32_t i = 0; i < MAP_SAMPLES; ++i) {
        ASSERT_EQ(world_state.smooth_map[i], owners.count(i) ? 31 : 0) << "index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SmoothingSpike,
                         ::testing::Values(0u, 1u, 255u, 256u, 40000u, 65279u, 65534u, 65535u));

TEST(ShadeMap, ComparisonNearTheEndWrapsToTheStart) {
    // A spike at index 1 gives S[0] = 31 while S[65533] stays 0, so D[65533] must see S[0].
    reset_world_state();
    world_state.height_map[1] = 255;
    derive_maps();
    ASSERT_EQ(world_state.smooth_map[0], 31);
    ASSERT_EQ(world_state.smooth_map[65533], 0);
    EXPECT_EQ(world_state.shade_map[65533], 0 - 31 + 32);
}

TEST(ShadeMap, ClampsBothWaysAndReadsAcrossRowEnds) {
    // Every row: 255 on its left half, 0 on its right half.
    reset_world_state();
    for (int i = 0; i < MAP_SAMPLES; ++i) {
        world_state.height_map[i] = (i & 255) < 128 ? 255 : 0;
    }
    derive_maps();
    for (int row : {0, 100, 255}) {
        // Falling toward larger x: S 223 against 31, far past the bright end.
        EXPECT_EQ(world_state.shade_map[row * 256 + 125], 63) << row;
        // Near the row's end the neighbour is the next row's start: 31 against 223.
        EXPECT_EQ(world_state.shade_map[row * 256 + 253], 0) << row;
        EXPECT_EQ(world_state.shade_map[row * 256 + 50], 32) << row;
    }
}

} // namespace
