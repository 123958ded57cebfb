// What the gallery and the explainer show, natively: the view and the passes as the renderer
// draws them, the maps grey (stretched or not), the camera's cell and the sampled cells over the
// maps, the palette strip, the steering by the pointer's movement, and the numbers.
#include "render/render.h"
#include "render/sampled_cells.h"
#include "tests/support/world_fixture.h"
#include "web/page_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// Pixel (x, y) of a picture, as red, green, blue, alpha packed 0xRRGGBBAA.
std::uint32_t pixel(const PagePicture& picture, int x, int y) {
    const std::uint8_t* at = picture.rgba + (y * picture.width + x) * 4;
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           at[3];
}

// A frame's pixel (x, y) as it must appear on a canvas: the colour, opaque.
std::uint32_t canvas_colour(const Frame& frame, int x, int y) {
    return pixel_at(frame, y, x) << 8 | 0xFFu;
}

void expect_frame(const PagePicture& picture, const Frame& frame, const char* what) {
    ASSERT_EQ(picture.width, FRAME_WIDTH) << what;
    ASSERT_EQ(picture.height, FRAME_HEIGHT) << what;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            ASSERT_EQ(pixel(picture, x, y), canvas_colour(frame, x, y))
                << what << " pixel " << x << ", " << y;
        }
    }
}

void start_world(std::uint32_t tick, std::int32_t camera_x, std::int32_t camera_y) {
    reset_world_state();
    build_world(tick);
    world_state.camera_x = camera_x;
    world_state.camera_y = camera_y;
}

TEST(PagePictures, ViewAndPassesAreTheRenderersOwn) {
    start_world(31337, 1400, 1000);
    static Frame expected;
    render_frame();
    expected = test_frame;
    test_frame = Frame{};
    expect_frame(view_picture(), expected, "view");

    for (const bool terrain : {false, true}) {
        test_frame = Frame{};
        update_eye_height();
        if (terrain) {
            terrain_pass();
        } else {
            sky_pass();
        }
        expected = test_frame;
        // Whatever the frame held before, the pass alone is drawn on black.
        std::memset(test_frame.bytes, 0x5A, FRAME_BYTES);
        expect_frame(terrain ? terrain_picture() : sky_picture(), expected,
                     terrain ? "terrain pass" : "sky pass");
    }
}

TEST(PagePictures, MapsAreGreyAsTheyAreOrStretched) {
    start_world(31337, CAMERA_START, CAMERA_START);
    for (const MapName map : {MapName::smooth, MapName::shade, MapName::cloud}) {
        const std::uint8_t* samples = map == MapName::smooth  ? world_state.smooth_map
                                      : map == MapName::shade ? world_state.shade_map
                                                              : world_state.cloud_map;
        for (const bool stretched : {false, true}) {
            const PagePicture& picture = map_picture(samples, map, stretched);
            ASSERT_EQ(picture.width, MAP_SIZE);
            ASSERT_EQ(picture.height, MAP_SIZE);
            for (int index = 0; index < MAP_SAMPLES; ++index) {
                const std::uint32_t grey =
                    stretched ? stretched_sample(map, samples[index]) : samples[index];
                ASSERT_EQ(pixel(picture, index % MAP_SIZE, index / MAP_SIZE),
                          grey << 24 | grey << 16 | grey << 8 | 0xFFu)
                    << map_name(map) << (stretched ? " stretched" : "") << " sample " << index;
            }
        }
    }
}

struct MarkCase {
    const char* name;
    std::int32_t camera_x;
    std::int32_t camera_y;
};

void PrintTo(const MarkCase& c, std::ostream* out) {
    *out << c.name;
}

// The camera's cell inside the map and on each of its edges, where the marker wraps.
const MarkCase mark_cases[] = {
    {"Start", CAMERA_START, CAMERA_START}, {"FirstCell", 0, 0},
    {"LastCellOfItsSixteenth", 15, 15},    {"LastCell", 65535, 65535},
    {"FirstColumnLastRow", 7, 65530},      {"LastColumnFirstRow", 65520, 16},
};

class Marks : public testing::TestWithParam<MarkCase> {};

// The ends of row y's sampled span, found the long way: the shortest run of the row (wrapping)
// that holds every sampled cell of it; none when the row has no sampled cell or needs all of it.
// ends[x] is 1 at each end.
void span_ends(const Map& cells, int y, std::uint8_t* ends) {
    std::memset(ends, 0, MAP_SIZE);
    const std::uint8_t* row = cells + y * MAP_SIZE;
    for (int length = 1; length < MAP_SIZE; ++length) {
        for (int start = 0; start < MAP_SIZE; ++start) {
            bool holds = row[start] != 0;
            for (int x = 0; x < MAP_SIZE && holds; ++x) {
                const int from_start = (x - start + MAP_SIZE) % MAP_SIZE;
                holds = row[x] == 0 || from_start < length;
            }
            if (holds) {
                ends[start] = 1;
                ends[(start + length - 1) % MAP_SIZE] = 1;
                return;
            }
        }
    }
}

TEST_P(Marks, ShowTheCamerasCellInItsRingAndTheOutlineOfTheSampledCells) {
    start_world(4321, GetParam().camera_x, GetParam().camera_y);
    const int cell_x = GetParam().camera_x / 16 % MAP_SIZE;
    const int cell_y = GetParam().camera_y / 16 % MAP_SIZE;
    const std::uint32_t camera = 0xFF0000FFu;
    const std::uint32_t ring = 0xFF6000FFu;
    const std::uint32_t outline = 0xFFE600C8u;
    static Map sampled;
    static Map ends;
    for (const MapName map : {MapName::height, MapName::smooth, MapName::shade, MapName::cloud}) {
        update_eye_height();
        if (map == MapName::cloud) {
            mark_cloud_cells(sampled);
        } else {
            mark_terrain_cells(sampled);
        }
        for (int y = 0; y < MAP_SIZE; ++y) {
            span_ends(sampled, y, ends + y * MAP_SIZE);
        }
        for (const bool show_sampled : {true, false}) {
            const PagePicture& picture = marks_picture(map, show_sampled);
            ASSERT_EQ(picture.width, MAP_SIZE);
            ASSERT_EQ(picture.height, MAP_SIZE);
            int marked = 0;
            int ringed = 0;
            int outlined = 0;
            int ring_columns_left = MAP_SIZE;
            int ring_columns_right = -MAP_SIZE;
            for (int y = 0; y < MAP_SIZE; ++y) {
                for (int x = 0; x < MAP_SIZE; ++x) {
                    // Cells from the camera's, -128..127 on the wrapping map.
                    const int dx = (x - cell_x + MAP_SIZE + MAP_SIZE / 2) % MAP_SIZE - MAP_SIZE / 2;
                    const int dy = (y - cell_y + MAP_SIZE + MAP_SIZE / 2) % MAP_SIZE - MAP_SIZE / 2;
                    const bool near = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
                    const int squared = dx * dx + dy * dy;
                    const bool on_ring = squared >= 25 && squared <= 36; // radius 5 to 6 cells
                    const bool edge = ends[y * MAP_SIZE + x] != 0;
                    const std::uint32_t expected = near                   ? camera
                                                   : on_ring              ? ring
                                                   : show_sampled && edge ? outline
                                                                          : 0u;
                    ASSERT_EQ(pixel(picture, x, y), expected)
                        << map_name(map) << (show_sampled ? "" : " without the outline") << " cell "
                        << x << ", " << y;
                    marked += near ? 1 : 0;
                    ringed += on_ring ? 1 : 0;
                    outlined += expected == outline ? 1 : 0;
                    if (on_ring && dy == 0) {
                        ring_columns_left = std::min(ring_columns_left, dx);
                        ring_columns_right = std::max(ring_columns_right, dx);
                    }
                }
            }
            EXPECT_EQ(marked, 9) << map_name(map);
            // The ring is at least 8 cells across: at one CSS pixel a cell, found at a glance.
            EXPECT_GE(ring_columns_right - ring_columns_left + 1, 8) << map_name(map);
            EXPECT_GT(ringed, 0) << map_name(map);
            if (show_sampled) {
                EXPECT_GT(outlined, 0) << map_name(map);
                EXPECT_LE(outlined, 2 * MAP_SIZE) << map_name(map) << ": more than a thin line";
            } else {
                EXPECT_EQ(outlined, 0) << map_name(map);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, Marks, testing::ValuesIn(mark_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PagePictures, PaletteStripHasTheRowsAskedForWithinItsLimits) {
    start_world(0, CAMERA_START, CAMERA_START);
    const struct {
        int asked;
        int rows;
    } cases[] = {{-5, 1},
                 {0, 1},
                 {1, 1},
                 {16, 16},
                 {PAGE_PALETTE_MAX_ROWS, PAGE_PALETTE_MAX_ROWS},
                 {PAGE_PALETTE_MAX_ROWS + 1, PAGE_PALETTE_MAX_ROWS}};
    for (const auto& c : cases) {
        const PagePicture& picture = palette_picture(c.asked);
        ASSERT_EQ(picture.width, PALETTE_SIZE) << c.asked;
        ASSERT_EQ(picture.height, c.rows) << c.asked;
        for (int row = 0; row < c.rows; ++row) {
            for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
                ASSERT_EQ(pixel(picture, entry, row),
                          shown_colour(world_state.palette[entry]) << 8 | 0xFFu)
                    << c.asked << " rows asked: entry " << entry << " row " << row;
            }
        }
    }
}

struct SteerCase {
    const char* name;
    std::int32_t movement_x;
    std::int32_t movement_y;
    int screen_width;
    int screen_height;
    int scale;
    bool moves;
    std::int32_t camera_x; // from 1000, 1000
    std::int32_t camera_y;
};

void PrintTo(const SteerCase& c, std::ostream* out) {
    *out << c.name;
}

// CURSOR_HOME is (200, 200): a screen pixel right moves the eye right, one down moves it back;
// at scale N a screen pixel is N device pixels of movement, and the pointer is held on the screen.
const SteerCase steer_cases[] = {
    {"NoMovement", 0, 0, 1200, 900, 1, false, 1000, 1000},
    {"SmallMove", 10, -5, 1200, 900, 1, true, 1010, 1005},
    {"LargeMove", 300, -150, 1200, 900, 1, true, 1300, 1150},
    {"PastTheLeftEdge", -5000, 40, 1200, 900, 1, true, 800, 960},
    {"ToTheLeftEdge", -200, 0, 1200, 900, 1, true, 800, 1000},
    {"PastTheTopEdge", 0, -201, 1200, 900, 1, true, 1000, 1200},
    {"PastTheRightEdge", 5000, 0, 1200, 900, 1, true, 1999, 1000},
    {"ToTheLastColumn", 999, 0, 1200, 900, 1, true, 1999, 1000},
    {"PastTheBottomEdge", 0, 1000, 1200, 900, 1, true, 1000, 301},
    {"LargestMovement", INT32_MAX, INT32_MIN, 1200, 900, 1, true, 1999, 1200},
    {"HomeOnTheLastColumnHeldThere", 1, 0, 201, 900, 1, false, 1000, 1000},
    {"HomeOnTheLastRowHeldThere", 0, 1, 900, 201, 1, false, 1000, 1000},
    {"ScreenNarrowerThanHome", 0, 0, 150, 900, 1, true, 949, 1000},
    {"ScreenShorterThanHome", 0, 0, 900, 200, 1, true, 1000, 1001},
    // At 4 (a 300 x 225 screen): 40 device pixels are 10 screen pixels; 3 are none.
    {"AtFourTenPixels", 40, -20, 300, 225, 4, true, 1010, 1005},
    {"AtFourLessThanAPixel", 3, -3, 300, 225, 4, true, 1000, 1001},
    {"AtFourOneScreenPixelShortOfTheRightEdge", 395, 0, 300, 225, 4, true, 1098, 1000},
    {"AtFourToTheLastDevicePixel", 399, 0, 300, 225, 4, true, 1099, 1000},
    {"AtFourPastTheRightEdge", 400, 0, 300, 225, 4, true, 1099, 1000},
    {"AtFourPastTheBottomEdge", 0, 1000, 300, 225, 4, true, 1000, 976},
};

class PointerSteering : public testing::TestWithParam<SteerCase> {};

TEST_P(PointerSteering, MovesTheCameraAsTheViewerDoes) {
    const SteerCase& c = GetParam();
    start_world(0, CAMERA_START, CAMERA_START);
    steer_from_home();
    EXPECT_EQ(
        steer_by_pointer(c.movement_x, c.movement_y, c.screen_width, c.screen_height, c.scale),
        c.moves);
    EXPECT_EQ(world_state.camera_x, c.camera_x);
    EXPECT_EQ(world_state.camera_y, c.camera_y);
}

INSTANTIATE_TEST_SUITE_P(Table, PointerSteering, testing::ValuesIn(steer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointerSteering, WrapsTheCameraAtTheMapsEdges) {
    start_world(0, 5, 65530);
    steer_from_home();
    EXPECT_TRUE(steer_by_pointer(-10, -10, 1200, 900, 1));
    EXPECT_EQ(world_state.camera_x, 65531);
    EXPECT_EQ(world_state.camera_y, 4);
}

// Movements smaller than a screen pixel add up across moves, as the viewer's travel inside its
// home pixel does; a new scale or a new world starts again from the pixel's corner.
TEST(PointerSteering, KeepsTheTravelInsideTheHomePixel) {
    start_world(0, CAMERA_START, CAMERA_START);
    steer_from_home();
    EXPECT_FALSE(steer_by_pointer(3, 0, 300, 225, 4)); // 3 of 4 device pixels: no step yet
    EXPECT_TRUE(steer_by_pointer(1, 0, 300, 225, 4));  // the fourth: one step
    EXPECT_EQ(world_state.camera_x, CAMERA_START + 1);
    EXPECT_FALSE(steer_by_pointer(3, 0, 300, 225, 4));
    EXPECT_TRUE(steer_by_pointer(-4, 0, 300, 225, 4)); // back past the pixel's left edge...
    EXPECT_EQ(world_state.camera_x, CAMERA_START);
    EXPECT_TRUE(steer_by_pointer(1, 0, 300, 225, 4)); // ...3 device pixels into it, kept
    EXPECT_EQ(world_state.camera_x, CAMERA_START + 1);
    EXPECT_FALSE(steer_by_pointer(2, 0, 300, 225, 3)) << "another scale starts from the corner";
    EXPECT_TRUE(steer_by_pointer(1, 0, 300, 225, 3));
    EXPECT_EQ(world_state.camera_x, CAMERA_START + 2);
    EXPECT_FALSE(steer_by_pointer(2, 0, 300, 225, 3));
    steer_from_home();
    EXPECT_FALSE(steer_by_pointer(2, 0, 300, 225, 3)) << "a new world starts from the corner";
    EXPECT_EQ(world_state.camera_x, CAMERA_START + 2);
}

TEST(ExplainerNumbers, NameTheTickTheCameraItsCellAndTheEye) {
    start_world(31337, 4097, 65535);
    update_eye_height();
    const std::string expected = "tick 4294967295\ncamera 4097, 65535 (1/16 cell), cell 0, 255\n"
                                 "eye height " +
                                 std::to_string(world_state.camera_height) +
                                 " (1/256 unit)\n(a unit is one step of the height map's "
                                 "samples, 0 to 255: the eye's height is kept in 256ths of it, "
                                 "8.8 fixed point)";
    world_state.camera_height = 0; // the numbers take the eye for the camera themselves
    EXPECT_EQ(explainer_numbers(4294967295u), expected);
}

} // namespace
