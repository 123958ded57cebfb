// The cells the renderer samples, against what it really reads: a map changed everywhere outside
// the marked cells (and, for the terrain, the next cell along each row, which the renderer blends
// toward) leaves every pass's pixels as they were; every marked map row changes the picture; and
// the cloud cells the sky pass shows, decoded from its pixels, are exactly those marked.
#include "render/render.h"
#include "render/sampled_cells.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <set>
#include <string>

namespace {

struct View {
    const char* name;
    std::uint32_t tick;
    std::int32_t camera_x;
    std::int32_t camera_y;
};

void PrintTo(const View& view, std::ostream* out) {
    *out << view.name;
}

// The start, cameras on both sides of the map's wrap in each direction, and a few others.
const View views[] = {
    {"Start", 31337, CAMERA_START, CAMERA_START},
    {"Origin", 0, 0, 0},
    {"LastPosition", 24065, 65535, 65535},
    {"WrapAcross", 77, 15, 40000},
    {"WrapAlong", 4321, 30000, 65530},
    {"MidCell", 9999, 12345, 23456},
};

Map terrain_cells;
Map cloud_cells;
Frame before[3]; // terrain (shipped), terrain (reference), sky

// Builds the view's world, places the camera, marks the cells and renders the three passes.
void set_up(const View& view) {
    reset_world_state();
    build_world(view.tick);
    world_state.camera_x = view.camera_x;
    world_state.camera_y = view.camera_y;
    update_eye_height();
    mark_terrain_cells(terrain_cells);
    mark_cloud_cells(cloud_cells);
}

// The passes on black frames, at the eye height already set (the eye's own sampling of the
// relief is not the terrain's).
void render_passes(Frame* frames) {
    test_frame = Frame{};
    terrain_pass();
    frames[0] = test_frame;
    test_frame = Frame{};
    terrain_pass_plain();
    frames[1] = test_frame;
    test_frame = Frame{};
    sky_pass();
    frames[2] = test_frame;
}

bool same(const Frame& a, const Frame& b) {
    return std::memcmp(a.bytes, b.bytes, FRAME_BYTES) == 0;
}

// Whether the renderer may read terrain cell `index`: marked, or the next cell along the row of
// a marked one.
bool terrain_may_read(int index) {
    const int row_start = index & ~(MAP_SIZE - 1);
    const int left = row_start | ((index - 1) & (MAP_SIZE - 1));
    return terrain_cells[index] != 0 || terrain_cells[left] != 0;
}

class SampledCells : public testing::TestWithParam<View> {};

TEST_P(SampledCells, NothingUnmarkedIsRead) {
    set_up(GetParam());
    render_passes(before);
    std::mt19937 random(GetParam().tick);
    int changed_terrain = 0;
    int changed_cloud = 0;
    for (int index = 0; index < MAP_SAMPLES; ++index) {
        if (!terrain_may_read(index)) {
            world_state.smooth_map[index] = static_cast<std::uint8_t>(random());
            world_state.shade_map[index] = static_cast<std::uint8_t>(random() % (SHADE_MAX + 1));
            ++changed_terrain;
        }
        if (cloud_cells[index] == 0) {
            world_state.cloud_map[index] =
                static_cast<std::uint8_t>(CLOUD_MIN + random() % (CLOUD_MAX - CLOUD_MIN + 1));
            ++changed_cloud;
        }
    }
    ASSERT_GT(changed_terrain, MAP_SAMPLES / 4);
    ASSERT_GT(changed_cloud, MAP_SAMPLES / 4);
    Frame after[3];
    render_passes(after);
    EXPECT_TRUE(same(before[0], after[0])) << "the shipped terrain pass read an unmarked cell";
    EXPECT_TRUE(same(before[1], after[1])) << "the reference terrain pass read an unmarked cell";
    EXPECT_TRUE(same(before[2], after[2])) << "the sky pass showed an unmarked cloud cell";
}

TEST_P(SampledCells, EveryMarkedTerrainRowIsRead) {
    // Level ground seen from an eye on it: every slice's ground lies on the horizon row and the
    // nearest slice's strip reaches from there to the frame's edge, so raising a far row's marked
    // cells shows, and so does shading the nearest row's (its ground has no height on screen).
    set_up(GetParam());
    std::memset(world_state.smooth_map, 0, sizeof(Map));
    std::memset(world_state.shade_map, 32, sizeof(Map));
    world_state.camera_height = 0;
    render_passes(before);
    int rows = 0;
    for (int row = 0; row < MAP_SIZE; ++row) {
        int marked = 0;
        for (int column = 0; column < MAP_SIZE; ++column) {
            marked += terrain_cells[row * MAP_SIZE + column];
        }
        if (marked == 0) {
            continue;
        }
        ++rows;
        // One cell a column at most: a slice samples each column once.
        EXPECT_LE(marked, FRAME_WIDTH) << "row " << row;
        for (int column = 0; column < MAP_SIZE; ++column) {
            if (terrain_cells[row * MAP_SIZE + column] != 0) {
                world_state.smooth_map[row * MAP_SIZE + column] = 255;
                world_state.shade_map[row * MAP_SIZE + column] = SHADE_MAX;
            }
        }
        Frame after[3];
        render_passes(after);
        EXPECT_FALSE(same(before[1], after[1])) << "map row " << row << " is marked but not read";
        std::memset(world_state.smooth_map + row * MAP_SIZE, 0, MAP_SIZE);
        std::memset(world_state.shade_map + row * MAP_SIZE, 32, MAP_SIZE);
    }
    EXPECT_EQ(rows, TERRAIN_SLICES); // one map row a slice
}

TEST_P(SampledCells, CloudCellsShownAreExactlyThoseMarked) {
    // Each cloud cell's index, bit by bit: the cell shows palette entry CLOUD_MIN + 1 where the
    // bit is set and CLOUD_MIN where it is not, each entry a colour of its own.
    set_up(GetParam());
    world_state.palette[CLOUD_MIN] = 0x000000;
    world_state.palette[CLOUD_MIN + 1] = 0x000001;
    static int shown[CLOUD_ROWS * FRAME_WIDTH];
    std::memset(shown, 0, sizeof shown);
    for (int bit = 0; bit < 16; ++bit) {
        for (int index = 0; index < MAP_SAMPLES; ++index) {
            world_state.cloud_map[index] =
                static_cast<std::uint8_t>(CLOUD_MIN + ((index >> bit) & 1));
        }
        test_frame = Frame{};
        sky_pass();
        for (int pixel = 0; pixel < CLOUD_ROWS * FRAME_WIDTH; ++pixel) {
            shown[pixel] |= (test_frame.bytes[pixel * 3] & 1) << bit;
        }
    }
    std::set<int> seen(shown, shown + CLOUD_ROWS * FRAME_WIDTH);
    std::set<int> marked;
    for (int index = 0; index < MAP_SAMPLES; ++index) {
        if (cloud_cells[index] != 0) {
            marked.insert(index);
        }
    }
    EXPECT_EQ(seen, marked);
}

INSTANTIATE_TEST_SUITE_P(Views, SampledCells, testing::ValuesIn(views),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
