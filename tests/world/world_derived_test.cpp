#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>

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

// The build that hands out the raw relief: the map it fills is the relief grow_relief made, step
// by step, before the shade took its storage, and the world it leaves is build_world's, byte for
// byte, whatever the map held before.
static_assert(std::has_unique_object_representations_v<WorldState>,
              "world records are compared byte for byte");

struct ReliefCase {
    const char* name;
    std::uint32_t tick;
};

void PrintTo(const ReliefCase& relief_case, std::ostream* out) {
    *out << relief_case.name;
}

class BuildWorldKeepingRelief : public ::testing::TestWithParam<ReliefCase> {};

TEST_P(BuildWorldKeepingRelief, HandsOutTheGrownReliefAndBuildsTheSameWorld) {
    const std::uint32_t tick = GetParam().tick;
    static Map grown;
    reset_world_state();
    seed_generator(tick);
    build_palette();
    grow_relief();
    std::memcpy(grown, world_state.height_map, MAP_SAMPLES);

    static WorldState built;
    reset_world_state();
    build_world(tick);
    built = world_state;

    static Map handed_out;
    std::memset(handed_out, 0xA5, MAP_SAMPLES);
    reset_world_state();
    build_world(tick, handed_out);
    EXPECT_EQ(std::memcmp(handed_out, grown, MAP_SAMPLES), 0);
    EXPECT_EQ(std::memcmp(&world_state, &built, sizeof(WorldState)), 0);
    // The relief handed out is not the shade written over it (except on a flat world).
    if (GetParam().tick != 0xFFFF) {
        EXPECT_NE(std::memcmp(handed_out, world_state.shade_map, MAP_SAMPLES), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ticks, BuildWorldKeepingRelief,
                         ::testing::Values(ReliefCase{"tick_0", 0}, ReliefCase{"tick_1", 1},
                                           ReliefCase{"bench_world", 0x2A17},
                                           ReliefCase{"readme_glide", 31337},
                                           ReliefCase{"flat_seed_65535", 0xFFFF},
                                           ReliefCase{"largest_tick", 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<ReliefCase>& info) {
                             return std::string(info.param.name);
                         });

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
