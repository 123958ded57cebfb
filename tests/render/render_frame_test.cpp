#include "render/render.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

TEST(RenderFrame, Tick0FromStartPosition) {
    reset_world_state();
    build_world(0);
    render_frame();
    EXPECT_EQ(world_state.camera_height, 57344);
    EXPECT_EQ(frame_sum(test_frame), 23631088u);
    EXPECT_EQ(pixel_at(test_frame, 199, 0), 0x208020u);   // entry 96
    EXPECT_EQ(pixel_at(test_frame, 199, 255), 0xA0A0A0u); // entry 208
    EXPECT_TRUE(pixel_is_entry(test_frame, 199, 0, 96));
    EXPECT_TRUE(pixel_is_entry(test_frame, 199, 255, 208));
}

TEST(RenderFrame, FlatWorldRowByRow) {
    reset_world_state();
    build_world(0xFFFF);
    world_state.camera_x = 0;
    world_state.camera_y = 0;
    render_frame();
    EXPECT_EQ(world_state.camera_height, 6400);
    const int band_rows[] = {15, 15, 14, 14, 13, 13};
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const int entry = row < 96 ? 16 : row < 102 ? band_rows[row - 96] : 96;
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            ASSERT_TRUE(pixel_is_entry(test_frame, row, column, entry))
                << "row " << row << " column " << column;
        }
    }
}

TEST(SkyPass, HorizonBandSteppedInPairsDownToEntry1) {
    reset_world_state();
    build_world(1234);
    update_eye_height();
    sky_pass();
    for (int row = 96; row < SKY_ROWS; ++row) {
        const int pair = (row - 96) / 2;
        const int entry = pair < 14 ? 15 - pair : 1;
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            ASSERT_TRUE(pixel_is_entry(test_frame, row, column, entry)) << row << "," << column;
        }
    }
}

TEST(SkyPass, CloudsShiftBy32CellsWhenCameraMovesBy4096) {
    reset_world_state();
    build_world(0x4321);
    world_state.camera_x = 700;
    world_state.camera_y = 3000;
    update_eye_height();
    const std::int32_t eye = world_state.camera_height;
    sky_pass();
    static Frame near;
    std::memcpy(&near, &test_frame, sizeof near);

    // The same sky, drawn from 4096 further right over a cloud map rolled 32 cells right.
    static Map rolled;
    for (int i = 0; i < MAP_SAMPLES; ++i) {
        rolled[i] = world_state.cloud_map[(i & ~255) | ((i - 32) & 255)];
    }
    std::memcpy(world_state.cloud_map, rolled, MAP_SAMPLES);
    world_state.camera_x = 700 + 4096;
    update_eye_height();
    EXPECT_EQ(world_state.camera_height, eye);
    std::memset(&test_frame, 0, sizeof test_frame);
    sky_pass();
    EXPECT_EQ(std::memcmp(&near, &test_frame, CLOUD_ROWS * FRAME_STRIDE), 0);
}

TEST(TerrainPass, UnchangedWhenCameraMovesBy4096) {
    reset_world_state();
    build_world(0x4321);
    for (std::int32_t x : {0, 5000, 61439}) {
        world_state.camera_x = x;
        world_state.camera_y = 2222;
        update_eye_height();
        std::memset(&test_frame, 0x5A, sizeof test_frame);
        terrain_pass();
        static Frame first;
        std::memcpy(&first, &test_frame, sizeof first);
        world_state.camera_x = x + 4096;
        update_eye_height();
        std::memset(&test_frame, 0x5A, sizeof test_frame);
        terrain_pass();
        EXPECT_EQ(std::memcmp(&first, &test_frame, sizeof first), 0) << "camera_x " << x;
    }
}

// A wall of height 255 on map row 20, ground 0 elsewhere, seen from (0, 0): the strip from the
// wall's top (row -75, above the frame) down to the next slice's ground (row 120) must enter the
// frame with the shade it would have after 75 hidden steps of q = 16128 / 195 = 82.
TEST(TerrainPass, StripFromAboveTheFrameAdvancesShadeThroughHiddenRows) {
    reset_world_state();
    build_palette();
    std::memset(world_state.shade_map, 63, MAP_SAMPLES);
    std::memset(world_state.shade_map + 20 * 256, 0, 256);
    std::memset(world_state.smooth_map + 20 * 256, 255, 256);
    world_state.camera_x = 0;
    world_state.camera_y = 0;
    render_frame();
    ASSERT_EQ(world_state.camera_height, 6400);
    struct Expected {
        int row;
        int entry;
    };
    // Band 2 down to t = 40 of that slice, band 1 below; r = -16 is above the frame.
    for (Expected e : {Expected{0, 128 + (75 * 82 >> 8)}, Expected{40, 128 + (115 * 82 >> 8)},
                       Expected{41, 64 + (116 * 82 >> 8)}, Expected{120, 64 + (195 * 82 >> 8)}}) {
        for (int column : {0, 128, 255}) {
            EXPECT_TRUE(pixel_is_entry(test_frame, e.row, column, e.entry))
                << "row " << e.row << " column " << column;
        }
    }
}

// The column state an earlier frame leaves behind must never reach the picture: every entry point
// that runs a terrain pass, given random left-over shades, draws what it draws from a clean state.
// A full pass always leaves every column_top at 200, so left-over tops are poisoned as well: only
// the reset at the start of the pass keeps the first slice from drawing with the stale shades.
struct TerrainEntry {
    const char* name;
    void (*run)(); // terrain entries expect camera_height to be set already
};

void PrintTo(const TerrainEntry& entry, std::ostream* out) {
    *out << entry.name;
}

class LeftOverColumnState : public ::testing::TestWithParam<TerrainEntry> {};

TEST_P(LeftOverColumnState, LeftOverColumnShadeIsNeverDrawn) {
    reset_world_state();
    build_world(99);
    struct Camera {
        std::int32_t x;
        std::int32_t y;
    };
    std::mt19937 random(7);
    static Frame clean;
    for (Camera camera :
         {Camera{31000, 17}, Camera{0, 0}, Camera{1000, 1000}, Camera{65535, 4000}}) {
        world_state.camera_x = camera.x;
        world_state.camera_y = camera.y;
        update_eye_height();
        for (int k = 0; k < FRAME_WIDTH; ++k) {
            world_state.column_top[k] = FRAME_HEIGHT;
            world_state.column_shade[k] = 0;
        }
        std::memset(&test_frame, 0x5A, sizeof test_frame);
        GetParam().run();
        std::memcpy(&clean, &test_frame, sizeof clean);
        for (int k = 0; k < FRAME_WIDTH; ++k) {
            world_state.column_top[k] = static_cast<std::int32_t>(random() % 400) - 200;
            world_state.column_shade[k] = static_cast<std::int32_t>(random() % 16129);
        }
        std::memset(&test_frame, 0x5A, sizeof test_frame);
        GetParam().run();
        EXPECT_EQ(std::memcmp(&clean, &test_frame, sizeof clean), 0)
            << "camera (" << camera.x << ", " << camera.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(TerrainPass, LeftOverColumnState,
                         ::testing::Values(TerrainEntry{"terrain_pass_plain", terrain_pass_plain},
                                           TerrainEntry{"terrain_pass", terrain_pass},
                                           TerrainEntry{"render_frame_plain", render_frame_plain},
                                           TerrainEntry{"render_frame", render_frame}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two renders over opposite poisons agree only if every byte was written both times.
TEST(RenderFrame, WritesEveryPixelForManyCameras) {
    reset_world_state();
    std::mt19937 random(2024);
    static Frame first;
    for (std::uint32_t tick : {0u, 1u, 0x5555u, 0xFFFFu, 0xBEEFu}) {
        build_world(tick);
        for (int i = 0; i < 40; ++i) {
            world_state.camera_x = static_cast<std::int32_t>(random() & 0xFFFF);
            world_state.camera_y = static_cast<std::int32_t>(random() & 0xFFFF);
            std::memset(&test_frame, 0x00, sizeof test_frame);
            render_frame();
            std::memcpy(&first, &test_frame, sizeof first);
            std::memset(&test_frame, 0xFF, sizeof test_frame);
            render_frame();
            ASSERT_EQ(std::memcmp(&first, &test_frame, sizeof first), 0)
                << "tick " << tick << " camera " << world_state.camera_x << ","
                << world_state.camera_y;
        }
    }
}

struct EyeCase {
    const char* name;
    int ground;       // every smoothed sample
    int right_ground; // smoothed samples of the column right of the eye's cell (-1: same)
    std::int32_t camera_x;
    std::int32_t camera_y;
    std::int32_t eye_height;
    int below_ground = -1; // smoothed samples of the row below the eye's cell (-1: same)
};

class EyeHeight : public ::testing::TestWithParam<EyeCase> {};

TEST_P(EyeHeight, InterpolatesAndClamps) {
    const EyeCase& c = GetParam();
    reset_world_state();
    std::memset(world_state.smooth_map, c.ground, MAP_SAMPLES);
    if (c.right_ground >= 0) {
        const int right_column = ((c.camera_x >> 4) + 1) & 255;
        for (int row = 0; row < 256; ++row) {
            world_state.smooth_map[row * 256 + right_column] =
                static_cast<std::uint8_t>(c.right_ground);
        }
    }
    if (c.below_ground >= 0) {
        const int below_row = ((c.camera_y >> 4) + 1) & 255;
        std::memset(world_state.smooth_map + below_row * 256, c.below_ground, 256);
    }
    world_state.camera_x = c.camera_x;
    world_state.camera_y = c.camera_y;
    update_eye_height();
    EXPECT_EQ(world_state.camera_height, c.eye_height);
}

const EyeCase eye_cases[] = {
    {"flat_0", 0, -1, 0, 0, 6400},
    {"flat_230", 230, -1, 1000, 1000, 65280},
    {"between_230_and_231", 230, 231, 15, 0, 65520},
    {"flat_231_clamps", 231, -1, 1000, 1000, 65535},
    {"flat_255_clamps", 255, -1, 65535, 65535, 65535},
    {"half_way_across", 0, 100, 8, 0, 6400 + 100 * 128},
    {"corner_ignores_neighbour", 50, 200, 16 * 7, 16 * 9, 6400 + 50 * 256},
    {"last_cell_wraps_to_first", 0, 16, 65535, 0, 6400 + 16 * 16 * 15},
    // Cells past the middle of the map, whose neighbours lie past it too.
    {"half_way_across_a_far_cell", 0, 100, 16 * 200 + 8, 0, 6400 + 100 * 128},
    {"half_way_down_a_far_cell", 0, -1, 0, 16 * 200 + 8, 6400 + 100 * 128, 100},
    // The first column of the eye's own row, not of the row below it.
    {"last_cell_wraps_within_its_row", 0, 16, 65535, 16 * 4, 6400 + 16 * 16 * 15, 100},
};

INSTANTIATE_TEST_SUITE_P(Grounds, EyeHeight, ::testing::ValuesIn(eye_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EyeHeight, CornerTakesOnlyItsOwnSample) {
    reset_world_state();
    build_world(0x1357);
    for (int ix : {0, 17, 255}) {
        for (int iy : {0, 200, 255}) {
            world_state.camera_x = ix * 16;
            world_state.camera_y = iy * 16;
            update_eye_height();
            const int ground = world_state.smooth_map[iy * 256 + ix] * 256 + 6400;
            EXPECT_EQ(world_state.camera_height, ground < 65535 ? ground : 65535)
                << ix << "," << iy;
        }
    }
}

} // namespace
