// The shipped renderer against the reference one, in the manner of a SIMD kernel checker: for many
// (world, camera) pairs both must give the same frame, the same eye height and the same column
// state, byte for byte. Both run on every machine, so neither can drift unseen; where SSE2 is
// missing the shipped renderer is the reference one and the checks hold trivially.
//
// Frames are poisoned differently before each render, so a pixel either side fails to write shows
// up as a difference too.
#include "render/render.h"
#include "tests/world_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

namespace {

Frame reference_frame;
std::int32_t reference_top[FRAME_WIDTH];
std::int32_t reference_shade[FRAME_WIDTH];

struct Camera {
    std::int32_t x;
    std::int32_t y;
};

// Where the two frames first differ, or an empty string.
std::string first_difference(const Frame& expected, const Frame& actual) {
    for (int i = 0; i < FRAME_BYTES; ++i) {
        if (expected.bytes[i] != actual.bytes[i]) {
            const int pixel = i / 3;
            std::ostringstream text;
            text << "first differing pixel: row " << pixel / FRAME_WIDTH << ", column "
                 << pixel % FRAME_WIDTH << ": reference 0x" << std::hex
                 << pixel_at(expected, pixel / FRAME_WIDTH, pixel % FRAME_WIDTH) << ", shipped 0x"
                 << pixel_at(actual, pixel / FRAME_WIDTH, pixel % FRAME_WIDTH);
            return text.str();
        }
    }
    return {};
}

// Where the column state left by the two terrain passes first differs, or an empty string.
std::string column_difference() {
    for (int k = 0; k < FRAME_WIDTH; ++k) {
        if (world_state.column_top[k] != reference_top[k] ||
            world_state.column_shade[k] != reference_shade[k]) {
            std::ostringstream text;
            text << "column " << k << ": reference top " << reference_top[k] << " shade "
                 << reference_shade[k] << ", shipped top " << world_state.column_top[k] << " shade "
                 << world_state.column_shade[k];
            return text.str();
        }
    }
    return {};
}

// Renders the current world from camera both ways; on any difference returns what differs, where
// and from which camera, with `world` naming the world.
std::string compare_frames(const std::string& world, Camera camera) {
    world_state.camera_x = camera.x;
    world_state.camera_y = camera.y;
    std::memset(&test_frame, 0x00, sizeof test_frame);
    render_frame_plain();
    std::memcpy(&reference_frame, &test_frame, sizeof test_frame);
    std::memcpy(reference_top, world_state.column_top, sizeof reference_top);
    std::memcpy(reference_shade, world_state.column_shade, sizeof reference_shade);
    const std::int32_t reference_eye = world_state.camera_height;

    std::memset(&test_frame, 0xFF, sizeof test_frame);
    render_frame();
    std::string problem;
    if (world_state.camera_height != reference_eye) {
        problem = "eye height: reference " + std::to_string(reference_eye) + ", shipped " +
                  std::to_string(world_state.camera_height);
    } else if (problem = first_difference(reference_frame, test_frame); problem.empty()) {
        problem = column_difference();
    }
    if (problem.empty()) {
        return {};
    }
    return problem + "; camera (" + std::to_string(camera.x) + ", " + std::to_string(camera.y) +
           "), " + world;
}

std::string tick_name(std::uint32_t tick) {
    std::ostringstream text;
    text << "tick 0x" << std::hex << tick;
    return text.str();
}

// Index of the highest smoothed sample (the first of equal maxima).
int highest_ground() {
    int best = 0;
    for (int i = 1; i < MAP_SAMPLES; ++i) {
        if (world_state.smooth_map[i] > world_state.smooth_map[best]) {
            best = i;
        }
    }
    return best;
}

// Cameras where the arithmetic turns: both ends of the range, cell corners, last sixteenths, the
// wrap of the map, and the cell of the highest ground with fractions 0, 8 and 15.
std::vector<Camera> edge_cameras() {
    std::vector<Camera> cameras = {{0, 0},         {65535, 65535}, {0, 65535},   {65535, 0},
                                   {16, 16},       {4080, 4080},   {4095, 4095}, {15, 15},
                                   {65520, 65520}, {1000, 1000},   {32767, 1},   {1, 32768}};
    const int highest = highest_ground();
    const std::int32_t cell_x = (highest & 255) * 16;
    const std::int32_t cell_y = (highest >> 8) * 16;
    for (std::int32_t fraction : {0, 8, 15}) {
        cameras.push_back({cell_x + fraction, cell_y + fraction});
        cameras.push_back({cell_x + fraction, cell_y});
    }
    return cameras;
}

// A few thousand random (world, camera) pairs, reproducible: shard s of SHARDS builds
// WORLDS_PER_SHARD worlds from its own fixed seed and looks at each from CAMERAS_PER_WORLD cameras.
constexpr int SHARDS = 10;
constexpr int WORLDS_PER_SHARD = 10;
constexpr int CAMERAS_PER_WORLD = 20;

class RandomWorlds : public ::testing::TestWithParam<int> {};

TEST_P(RandomWorlds, ShippedMatchesReference) {
    reset_world_state();
    std::mt19937 random(0x6D69726Eu + static_cast<std::uint32_t>(GetParam()));
    for (int w = 0; w < WORLDS_PER_SHARD; ++w) {
        const std::uint32_t tick = random() & 0xFFFFu;
        build_world(tick);
        for (int c = 0; c < CAMERAS_PER_WORLD; ++c) {
            const Camera camera = {static_cast<std::int32_t>(random() & 0xFFFFu),
                                   static_cast<std::int32_t>(random() & 0xFFFFu)};
            const std::string problem = compare_frames(tick_name(tick), camera);
            ASSERT_TRUE(problem.empty()) << problem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomWorlds, ::testing::Range(0, SHARDS));

// Built worlds from the cameras at the edges of the arithmetic. 0x5555 grows relief whose
// smoothed height reaches 231 or more, so the eye clamps at 65535 over its highest ground; 0xFFFF
// is the flat world.
class EdgeCameras : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(EdgeCameras, ShippedMatchesReference) {
    reset_world_state();
    build_world(GetParam());
    for (const Camera& camera : edge_cameras()) {
        const std::string problem = compare_frames(tick_name(GetParam()), camera);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Ticks, EdgeCameras,
                         ::testing::Values(0x0000u, 0x5555u, 0xFFFFu, 0x1234u, 0xBEEFu, 0x2A17u));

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
};

void PrintTo(const SyntheticWorld& world, std::ostream* out) {
    *out << world.name;
}

class SyntheticWorlds : public ::testing::TestWithParam<SyntheticWorld> {};

TEST_P(SyntheticWorlds, ShippedMatchesReference) {
    const SyntheticWorld& world = GetParam();
    reset_world_state();
    build_palette();
    std::mt19937 random(77);
    for (int y = 0; y < MAP_SIZE; ++y) {
        for (int x = 0; x < MAP_SIZE; ++x) {
            const std::uint32_t noise = random();
            world_state.smooth_map[y * MAP_SIZE + x] =
                static_cast<std::uint8_t>(world.smooth(x, y, noise));
            world_state.shade_map[y * MAP_SIZE + x] =
                static_cast<std::uint8_t>(world.shade(x, y, noise));
        }
    }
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
            world_state.camera_height = eye;
            std::memset(&test_frame, 0x5A, sizeof test_frame);
            terrain_pass_plain();
            std::memcpy(&reference_frame, &test_frame, sizeof test_frame);
            std::memcpy(reference_top, world_state.column_top, sizeof reference_top);
            std::memcpy(reference_shade, world_state.column_shade, sizeof reference_shade);
            std::memset(&test_frame, 0x5A, sizeof test_frame);
            terrain_pass();
            std::string problem = first_difference(reference_frame, test_frame);
            if (problem.empty()) {
                problem = column_difference();
            }
            EXPECT_TRUE(problem.empty())
                << problem << "; camera (" << world_state.camera_x << ", " << world_state.camera_y
                << "), eye height " << eye << ", tick 0xf0f";
        }
    }
}

} // namespace
