// The shipped renderer against the reference one, in the manner of a SIMD kernel checker: for many
// (world, camera) pairs both must give the same frame, the same eye height and the same column
// state, byte for byte. Both run on every machine, so neither can drift unseen; where SSE2 is
// missing the shipped renderer is the reference one and the checks hold trivially. The comparison
// and the random and edge cases are shared with the web build's runner (render_compare.h).
#include "render/frame_rules.h"
#include "render/render.h"
#include "render/sample_log.h"
#include "tests/render/render_compare.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

class RandomWorlds : public ::testing::TestWithParam<int> {};

TEST_P(RandomWorlds, ShippedMatchesReference) {
    const std::string problem = compare_random_shard(GetParam());
    EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomWorlds, ::testing::Range(0, RANDOM_SHARDS));

// Built worlds from the cameras at the edges of the arithmetic.
class EdgeCameras : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(EdgeCameras, ShippedMatchesReference) {
    for (const std::string& problem : compare_edge_cameras(GetParam())) {
        ADD_FAILURE() << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Ticks, EdgeCameras, ::testing::ValuesIn(EDGE_CAMERA_TICKS));

TEST(CostliestViews, ShippedMatchesReference) {
    for (const std::string& problem : compare_costliest_views()) {
        ADD_FAILURE() << problem;
    }
}

// What render_frame reads, as recorded for the floor benchmark: the frame, eye height and column
// state are render_frame's own; the log holds every slice's map row and step, and samples only
// at the first columns of groups, the nearest slice once in every group.
TEST(RecordingSamples, RendersAsRenderFrameAndLogsWhereEachGroupSampled) {
    static SampleLog log;
    static Frame rendered;
    reset_world_state();
    build_world(0x2A17);
    for (const Camera camera : {Camera{1000, 1000}, Camera{23456, 6543}, Camera{65535, 15}}) {
        world_state.camera_x = camera.x;
        world_state.camera_y = camera.y;
        poison_render_state();
        render_frame();
        std::memcpy(&rendered, &test_frame, sizeof rendered);
        std::memcpy(reference_top, world_state.column_top, sizeof reference_top);
        std::memcpy(reference_shade, world_state.column_shade, sizeof reference_shade);
        const std::int32_t eye = world_state.camera_height;
        poison_render_state();
        const bool recorded = render_frame_recording_samples(log);
        EXPECT_EQ(world_state.camera_height, eye);
        EXPECT_EQ(first_difference(rendered, test_frame), "");
        EXPECT_EQ(column_difference(), "");
        if (std::string(shipped_renderer_name()) == "plain") {
            EXPECT_FALSE(recorded);
            EXPECT_EQ(log.count, 0);
            continue;
        }
        ASSERT_TRUE(recorded);
        for (int slice = 0; slice < TERRAIN_SLICES; ++slice) {
            const SliceConstants constants = slice_constants(DEPTH_STEP * (slice + 1));
            EXPECT_EQ(log.map_rows[slice], constants.map_row) << "slice " << slice;
            EXPECT_EQ(log.steps[slice], static_cast<std::uint32_t>(constants.position_step))
                << "slice " << slice;
        }
        ASSERT_GE(log.count, FRAME_WIDTH / GROUP_COLUMNS);
        int nearest_per_group[FRAME_WIDTH / GROUP_COLUMNS] = {};
        for (int at = 0; at < log.count; ++at) {
            const GroupSample& sample = log.samples[at];
            ASSERT_GE(sample.slice, 0);
            ASSERT_LT(sample.slice, TERRAIN_SLICES);
            const SliceConstants constants = slice_constants(DEPTH_STEP * (sample.slice + 1));
            // Column 0 samples start_position + step; each group GROUP_COLUMNS steps on.
            const std::uint32_t step = static_cast<std::uint32_t>(constants.position_step);
            const std::uint32_t from_first =
                sample.position - (static_cast<std::uint32_t>(constants.start_position) + step);
            const std::uint32_t group = from_first / (step * GROUP_COLUMNS);
            ASSERT_EQ(from_first % (step * GROUP_COLUMNS), 0u) << "sample " << at;
            ASSERT_LT(group, static_cast<std::uint32_t>(FRAME_WIDTH / GROUP_COLUMNS));
            nearest_per_group[group] += sample.slice == 0 ? 1 : 0;
        }
        for (const int nearest : nearest_per_group) {
            EXPECT_EQ(nearest, 1);
        }
    }
}

TEST(EdgeCameras, ClampWorldReallyClamps) {
    reset_world_state();
    build_world(0x5555);
    const int highest = highest_ground();
    ASSERT_GE(world_state.smooth_map[highest], 231);
    world_state.camera_x = (highest & 255) * 16;
    world_state.camera_y = (highest >> 8) * 16;
    update_eye_height();
    EXPECT_EQ(world_state.camera_height, EYE_CEILING);
}

// Maps written straight into smooth_map and shade_map, to stress the arithmetic where built
// worlds rarely go: extreme heights, steep steps between neighbours, noise.
struct SyntheticWorld {
    const char* name;
    int (*smooth)(int x, int y, std::uint32_t noise); // 0..255
    int (*shade)(int x, int y, std::uint32_t noise);  // 0..63 (0..255 for the fallback case)
};

const SyntheticWorld synthetic_worlds[] = {
    {"all_255", [](int, int, std::uint32_t) { return 255; },
     [](int, int, std::uint32_t) { return 63; }},
    {"all_0", [](int, int, std::uint32_t) { return 0; }, [](int, int, std::uint32_t) { return 0; }},
    {"alternating_columns", [](int x, int, std::uint32_t) { return x % 2 == 0 ? 0 : 255; },
     [](int x, int, std::uint32_t) { return x % 2 == 0 ? 63 : 0; }},
    {"single_wall_row", [](int, int y, std::uint32_t) { return y == 20 ? 255 : 0; },
     [](int, int y, std::uint32_t) { return y == 20 ? 0 : 63; }},
    {"wall_rows_every_7", [](int, int y, std::uint32_t) { return y % 7 == 0 ? 255 : 10; },
     [](int x, int y, std::uint32_t) { return (x + y) % 64; }},
    {"steps_rising_ahead", [](int, int y, std::uint32_t) { return y; },
     [](int x, int, std::uint32_t) { return x / 4; }},
    {"noise", [](int, int, std::uint32_t n) { return static_cast<int>(n & 255); },
     [](int, int, std::uint32_t n) { return static_cast<int>((n >> 8) % 64); }},
    {"noise_high_ground", [](int, int, std::uint32_t n) { return 200 + static_cast<int>(n % 56); },
     [](int, int, std::uint32_t n) { return static_cast<int>((n >> 8) & 63); }},
    // Shades above 63 never come from build_world; the shipped pass must still agree.
    {"noise_wide_shades", [](int, int, std::uint32_t n) { return static_cast<int>(n & 255); },
     [](int, int, std::uint32_t n) { return static_cast<int>((n >> 8) & 255); }},
    // Wide shades (224..255) on one map row only, near the eye for most cameras, over flat ground
    // of shade 32: a strip's shade change there no longer fits 15 bits. The shipped pass must
    // notice such shades whichever slice samples that row, not only on the farthest one.
    {"wide_shades_in_one_near_row", [](int, int, std::uint32_t) { return 40; },
     [](int x, int y, std::uint32_t) { return y == 6 ? 224 + x % 32 : 32; }},
    // The same near row wide only in its left half, and with shades (160) whose low seven bits
    // look ordinary: the shipped pass must find the largest shade of every part of every row.
    {"wide_shades_on_part_of_one_near_row", [](int, int, std::uint32_t) { return 40; },
     [](int x, int y, std::uint32_t) { return y == 6 && x < 128 ? 160 : 32; }},
    // The smallest shade change that no longer fits 15 bits: 0 to 128 from one row to the next.
    {"rows_of_shades_0_and_128", [](int, int, std::uint32_t) { return 40; },
     [](int, int y, std::uint32_t) { return y % 2 == 0 ? 0 : 128; }},
    // Shade 64 everywhere, one more than build_world makes: it fits the strip arithmetic, but not
    // under the grey-white entry that rides on the shade, so the plain pass must draw it.
    {"shades_all_64", [](int, int, std::uint32_t n) { return static_cast<int>(n & 255); },
     [](int, int, std::uint32_t) { return 64; }},
    // The highest ground everywhere and shades 0 and 57 on alternate rows: from an eye at ground
    // level the strip behind the nearest slice is over 2,048 rows tall, and its shade step
    // (14,592 / 2,140 = 6) is smaller than over 2,047 rows (7).
    {"peaks_over_rows_of_shades_0_and_57", [](int, int, std::uint32_t) { return 255; },
     [](int, int y, std::uint32_t) { return y % 2 == 0 ? 0 : 57; }},
};

void PrintTo(const SyntheticWorld& world, std::ostream* out) {
    *out << world.name;
}

class SyntheticWorlds : public ::testing::TestWithParam<SyntheticWorld> {};

// Writes the maps of `world` over a palette as build_world makes it; `random` gives the noise.
void write_synthetic_world(const SyntheticWorld& world, std::mt19937& random) {
    reset_world_state();
    build_palette();
    for (int y = 0; y < MAP_SIZE; ++y) {
        for (int x = 0; x < MAP_SIZE; ++x) {
            const std::uint32_t noise = random();
            world_state.smooth_map[y * MAP_SIZE + x] =
                static_cast<std::uint8_t>(world.smooth(x, y, noise));
            world_state.shade_map[y * MAP_SIZE + x] =
                static_cast<std::uint8_t>(world.shade(x, y, noise));
        }
    }
}

// The terrain pass on its own from the current camera and `eye` as camera_height, both ways: it
// must write exactly the pixels the reference writes, leave the rest alone and set the same
// column state. Returns what differs, naming the world by `world`, or "".
std::string compare_terrain_pass_alone(const std::string& world, std::int32_t eye) {
    world_state.camera_height = eye;
    std::memset(&test_frame, 0x5A, sizeof test_frame);
    terrain_pass_plain();
    std::memcpy(&reference_frame, &test_frame, sizeof test_frame);
    std::memcpy(reference_top, world_state.column_top, sizeof reference_top);
    std::memcpy(reference_shade, world_state.column_shade, sizeof reference_shade);
    poison_render_state();
    std::memset(&test_frame, 0x5A, sizeof test_frame);
    world_state.camera_height = eye;
    terrain_pass();
    std::string problem = first_difference(reference_frame, test_frame);
    if (problem.empty()) {
        problem = column_difference();
    }
    if (problem.empty()) {
        return {};
    }
    return problem + "; camera (" + std::to_string(world_state.camera_x) + ", " +
           std::to_string(world_state.camera_y) + "), eye height " + std::to_string(eye) + ", " +
           world;
}

TEST_P(SyntheticWorlds, ShippedMatchesReference) {
    const SyntheticWorld& world = GetParam();
    std::mt19937 random(77);
    write_synthetic_world(world, random);
    std::vector<Camera> cameras = edge_cameras();
    for (int i = 0; i < 24; ++i) {
        cameras.push_back({static_cast<std::int32_t>(random() & 0xFFFFu),
                           static_cast<std::int32_t>(random() & 0xFFFFu)});
    }
    for (const Camera& camera : cameras) {
        const std::string problem = compare_frames(std::string("world ") + world.name, camera);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

// The terrain pass alone over the same maps, also from eye heights below the clearance that
// update_eye_height keeps (down to the ground itself), where strips grow tallest: every sixteenth
// along the view, since it sets each slice's distance.
TEST_P(SyntheticWorlds, TerrainPassAloneMatchesReferenceFromLowEyes) {
    const SyntheticWorld& world = GetParam();
    std::mt19937 random(78);
    write_synthetic_world(world, random);
    for (std::int32_t eye : {0, 2000, 65535}) {
        for (std::int32_t sixteenth = 0; sixteenth < 16; ++sixteenth) {
            world_state.camera_x = static_cast<std::int32_t>(random() & 0xFFFFu);
            world_state.camera_y = static_cast<std::int32_t>(random() & 0xFFF0u) | sixteenth;
            const std::string problem =
                compare_terrain_pass_alone(std::string("world ") + world.name, eye);
            EXPECT_TRUE(problem.empty()) << problem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, SyntheticWorlds, ::testing::ValuesIn(synthetic_worlds),
                         [](const auto& info) { return std::string(info.param.name); });

// The terrain pass on its own, from eye heights that update_eye_height never gives as well as
// those it does, and every sixteenth along the view (it sets each slice's distance): the pass
// must write exactly the pixels the reference writes and leave the rest alone.
TEST(TerrainPassAlone, WritesWhatTheReferenceWritesAndNothingElse) {
    reset_world_state();
    build_world(0x0F0F);
    std::mt19937 random(5);
    for (std::int32_t eye : {0, 1, 6400, 40000, 65535, 65536, 3000000, -1, -3000000}) {
        for (std::int32_t sixteenth = 0; sixteenth < 16; ++sixteenth) {
            world_state.camera_x = static_cast<std::int32_t>(random() & 0xFFFFu);
            world_state.camera_y = static_cast<std::int32_t>(random() & 0xFFF0u) | sixteenth;
            const std::string problem = compare_terrain_pass_alone(tick_name(0x0F0F), eye);
            EXPECT_TRUE(problem.empty()) << problem;
        }
    }
}

// The palette read anew on every frame: a renderer keeping colours made from an earlier palette
// shows the old colours after a change, or after the palette is built again.
struct PaletteChange {
    const char* name;
    Colour (*colour)(int entry, const Colour* built); // entry's new colour, from the built palette
};

const PaletteChange palette_changes[] = {
    {"inverted", [](int entry, const Colour* built) { return ~built[entry] & 0x00FFFFFFu; }},
    {"green_and_grey_white_swapped",
     [](int entry, const Colour* built) {
         return entry >= 64 && entry < 128 ? built[entry + 128]
                : entry >= 192             ? built[entry - 128]
                                           : built[entry];
     }},
    {"one_green_entry_changed",
     [](int entry, const Colour* built) { return entry == 96 ? 0x00123456u : built[entry]; }},
    {"last_entry_changed",
     [](int entry, const Colour* built) { return entry == 255 ? 0x00654321u : built[entry]; }},
    {"fourth_bytes_only",
     [](int entry, const Colour* built) { return built[entry] ^ 0xFF000000u; }},
};

void PrintTo(const PaletteChange& change, std::ostream* out) {
    *out << change.name;
}

class PaletteChanges : public ::testing::TestWithParam<PaletteChange> {};

TEST_P(PaletteChanges, ShippedFollowsThePaletteFromFrameToFrame) {
    const PaletteChange& change = GetParam();
    reset_world_state();
    build_world(0x2A17);
    const Camera cameras[] = {{1000, 1000}, {23456, 6543}};
    for (const Camera& camera : cameras) {
        const std::string problem = compare_frames("tick 0x2a17, built palette", camera);
        EXPECT_TRUE(problem.empty()) << problem;
    }
    Colour built[PALETTE_SIZE];
    std::memcpy(built, world_state.palette, sizeof built);
    for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
        world_state.palette[entry] = change.colour(entry, built);
    }
    for (const Camera& camera : cameras) {
        const std::string problem =
            compare_frames(std::string("tick 0x2a17, palette ") + change.name, camera);
        EXPECT_TRUE(problem.empty()) << problem;
    }
    build_palette();
    for (const Camera& camera : cameras) {
        const std::string problem = compare_frames("tick 0x2a17, palette built again", camera);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteChanges, ::testing::ValuesIn(palette_changes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
