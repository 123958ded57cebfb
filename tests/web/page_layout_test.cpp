// The pages' layout arithmetic, natively: the room the viewer's controls take (both sides of the
// one-row width, device pixels rounded up at ratios that are not whole), the scale the layer then
// chooses on a table of real windows (phones, tablets, laptops, desktops), the line for a window
// too small, the gallery's grid and the explainer's picture scales. Every expected value is worked
// out by hand in the tables.
#include "shell/shell.h"
#include "web/page_layout.h"
#include "win32_layer/layer_control.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TEST(ControlsRoom, TheBarTakesTwoRowsBelowTheOneRowWidth) {
    EXPECT_EQ(page_bar_rows(PAGE_ONE_ROW_CSS), 1);
    EXPECT_EQ(page_bar_rows(PAGE_ONE_ROW_CSS - 0.5), 2);
    EXPECT_EQ(page_bar_rows(320), 2);
    EXPECT_EQ(page_bar_rows(3840), 1);
}

struct RoomCase {
    const char* name;
    int display_width;
    double ratio;
    Win32ViewRoom room; // by hand: ceil(CSS x ratio) for the bar, the line's band, a column
};

void PrintTo(const RoomCase& c, std::ostream* out) {
    *out << c.name;
}

class ControlsRoomTable : public testing::TestWithParam<RoomCase> {};

TEST_P(ControlsRoomTable, IsTheControlsCssPixelsInDevicePixelsRoundedUp) {
    const RoomCase& c = GetParam();
    const Win32ViewRoom room = page_controls_room(c.display_width, 1000, c.ratio);
    EXPECT_EQ(room.above, c.room.above);
    EXPECT_EQ(room.below, c.room.below);
    EXPECT_EQ(room.beside, c.room.beside);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlsRoomTable,
    testing::Values(
        RoomCase{"OneRowAtOne", 420, 1, {28, 44, 150}},
        RoomCase{"TwoRowsOnePixelNarrower", 419, 1, {56, 44, 150}},
        RoomCase{"OneRowAtTwo", 840, 2, {56, 88, 300}},
        RoomCase{"TwoRowsAtTwo", 839, 2, {112, 88, 300}},
        // 28 x 1.5 = 42, 44 x 1.5 = 66, 150 x 1.5 = 225; 28 x 2.6 = 72.8, 44 x 2.6 = 114.4.
        RoomCase{"HalfRatio", 1920, 1.5, {42, 66, 225}},
        RoomCase{"PhoneRatio", 1071, 2.625, {147, 116, 394}},
        // A ratio as browsers give it, a hair above 1.1: 28 x 1.1 = 30.8, whole pixels above.
        RoomCase{"RatioAHairAboveItsValue", 1920, 1.100000023841858, {31, 49, 165}},
        RoomCase{"RatioOfZeroReadAsOne", 1920, 0, {28, 44, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The scale on a table of real windows ---------------------------------------------------

double table_ratio = 1; // the ratio the room hook below reads, set per case

Win32ViewRoom room_at_table_ratio(int width, int height) {
    return page_controls_room(width, height, table_ratio);
}

struct WindowCase {
    const char* name;
    int css_width;
    int css_height;
    double ratio;
    int scale; // by hand (the layer's rule with the controls' room)
    Win32RoomLeft left;
    int view_x; // device pixels
    int view_y;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowTable : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowTable, TheViewersScaleLeavesTheControlsTheirRoom) {
    const WindowCase& c = GetParam();
    win32_layer_reset();
    ASSERT_TRUE(
        win32_set_screen_scale(WIN32_AUTOMATIC_SCALE, {LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT,
                                                       FRAME_WIDTH, FRAME_HEIGHT}));
    table_ratio = c.ratio;
    win32_set_view_hooks({room_at_table_ratio, nullptr});
    // The window's device pixels as a browser rounds them.
    const int width = static_cast<int>(c.css_width * c.ratio + 0.5);
    const int height = static_cast<int>(c.css_height * c.ratio + 0.5);
    const Win32ViewPlace place = win32_view_place(width, height);
    EXPECT_EQ(place.scale, c.scale);
    EXPECT_EQ(place.room_left, c.left);
    EXPECT_EQ(place.view_x, c.view_x);
    EXPECT_EQ(place.view_y, c.view_y);
    win32_layer_reset();
}

// Phones in portrait and landscape, tablets, laptops (maximised browser windows), desktops; the
// device pixels, the screen at the scale, the view's place (device pixels) and why not one more.
INSTANTIATE_TEST_SUITE_P(
    Devices, WindowTable,
    testing::Values(
        // 1080 x 2400: at 4, 270 x 600, the view at (28, 800); at 5, 216 wide.
        WindowCase{"Phone360x800At3", 360, 800, 3, 4, Win32RoomLeft::bands, 28, 800},
        WindowCase{"Phone390x844At3", 390, 844, 3, 4, Win32RoomLeft::bands, 72, 864},
        // 1071 x 2379 (2.6 rounds 1071.2 and 2379): at 4, 267 x 594.
        WindowCase{"Phone412x915At2.6", 412, 915, 2.6, 4, Win32RoomLeft::bands, 20, 788},
        // 2532 x 1170: at 5, 506 x 234, the view 85 rows down (the bands need 84 and 132) but 625
        // columns beside it (a column is 450); at 6, 195 rows.
        WindowCase{"PhoneLandscape844x390At3", 844, 390, 3, 5, Win32RoomLeft::columns, 625, 85},
        // 1536 x 2048: at 6, 256 x 341, the view at (0, 420).
        WindowCase{"Tablet768x1024At2", 768, 1024, 2, 6, Win32RoomLeft::bands, 0, 420},
        // 2360 x 1640: at 8 (295 x 205) the view is 16 rows down, the bar needs 56, the columns
        // 152 of 300; at 7, 337 x 234: (280, 119).
        WindowCase{"Tablet1180x820At2", 1180, 820, 2, 7, Win32RoomLeft::bands, 280, 119},
        // 455 x 211 at 3: 15 rows above, 297 columns beside.
        WindowCase{"Laptop1366x633", 1366, 633, 1, 3, Win32RoomLeft::columns, 297, 15},
        WindowCase{"Laptop1280x632", 1280, 632, 1, 3, Win32RoomLeft::columns, 255, 15},
        // 1920 x 913 at 4: 480 x 228, the view at (448, 56); 56 rows above and 57 below.
        WindowCase{"Laptop1536x730At1.25", 1536, 730, 1.25, 4, Win32RoomLeft::bands, 448, 56},
        WindowCase{"Laptop1440x900At2", 1440, 900, 2, 8, Win32RoomLeft::bands, 416, 96},
        // 3456 x 2234 at 11: 314 x 203, the view at (319, 11); a column is 300.
        WindowCase{"Laptop1728x1117At2", 1728, 1117, 2, 11, Win32RoomLeft::columns, 319, 11},
        WindowCase{"Desktop1920x969", 1920, 969, 1, 4, Win32RoomLeft::bands, 448, 84},
        // 365 x 205 at 7: 14 rows above the view, 378 columns beside it.
        WindowCase{"Desktop2560x1440", 2560, 1440, 1, 7, Win32RoomLeft::columns, 378, 14},
        WindowCase{"Desktop3840x2160", 3840, 2160, 1, 10, Win32RoomLeft::bands, 640, 80},
        // 5760 x 3240 at 16 (the largest): 360 x 202, 16 rows above, 832 columns beside.
        WindowCase{"Desktop3840x2160At1.5", 3840, 2160, 1.5, 16, Win32RoomLeft::columns, 832, 16},
        // 640 x 960 at 2: the bar in two rows (112) above the view at (64, 280).
        WindowCase{"SmallPhone320x480At2", 320, 480, 2, 2, Win32RoomLeft::bands, 64, 280},
        // The smallest window served: 60 rows above and below the view hold two bar rows and
        // the line.
        WindowCase{"Smallest320x320", 320, 320, 1, 1, Win32RoomLeft::bands, 32, 60},
        WindowCase{"Laptop1600x844", 1600, 844, 1, 4, Win32RoomLeft::columns, 288, 20},
        WindowCase{"Fullscreen2560x1440At1.5", 2560, 1440, 1.5, 10, Win32RoomLeft::bands, 640, 80}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        return name;
    });

TEST(TooSmallLine, NamesTheScaleAndTheLargestThatFits) {
    char text[96];
    EXPECT_STREQ(page_too_small_line(text, sizeof text, 16, 3),
                 "This window is too small for scale 16; the largest that fits is 3.");
    char short_text[10];
    EXPECT_STREQ(page_too_small_line(short_text, sizeof short_text, 16, 3), "This wind");
}

// ---- The gallery's grid ---------------------------------------------------------------------

struct GridCase {
    const char* name;
    int width;
    int height;
    int top;
    double ratio;
    PageGalleryGrid grid; // by hand
};

void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

class GalleryGrid : public testing::TestWithParam<GridCase> {};

TEST_P(GalleryGrid, HoldsWholeTilesOnWholeDevicePixelsCentred) {
    const GridCase& c = GetParam();
    const PageGalleryGrid grid = page_gallery_grid(c.width, c.height, c.top, c.ratio);
    EXPECT_EQ(grid.tile_scale, c.grid.tile_scale);
    EXPECT_EQ(grid.columns, c.grid.columns);
    EXPECT_EQ(grid.rows, c.grid.rows);
    EXPECT_EQ(grid.left, c.grid.left);
    EXPECT_EQ(grid.top, c.grid.top);
    EXPECT_EQ(grid.step_x, c.grid.step_x);
    EXPECT_EQ(grid.step_y, c.grid.step_y);
    EXPECT_EQ(grid.label, c.grid.label);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GalleryGrid,
    testing::Values(
        // At 1: tiles 256 + 8 apart, rows 200 + 24 + 8. 1592 = 8 + 6 x 264: six tiles, 1576
        // pixels with the gaps between them, 8 on each side.
        GridCase{"SixAcrossExactly", 1592, 976, 40, 1, {1, 6, 4, 8, 48, 264, 232, 24}},
        // Five: 1312 pixels, (1591 - 1312) / 2 on the left.
        GridCase{"OnePixelShortOfSix", 1591, 976, 40, 1, {1, 5, 4, 139, 48, 264, 232, 24}},
        GridCase{"OneRowShortOfFour", 1592, 975, 40, 1, {1, 6, 3, 8, 48, 264, 232, 24}},
        // 2: 512 + 16 apart, rows 400 + 48 + 16.
        GridCase{"AtTwo", 1072, 560, 80, 2, {2, 2, 1, 16, 96, 528, 464, 48}},
        // 1.5 rounds to a tile scale of 2: 512 + 12 apart, rows 400 + 36 + 12; (1600 - 1560) / 2.
        GridCase{"AtOneAndAHalf", 1600, 1200, 60, 1.5, {2, 3, 2, 20, 72, 524, 448, 36}},
        // 2.6 rounds to 3: 768 + 21 apart (8 x 2.6 = 20.8), rows 600 + 63 + 21; one column of a
        // phone 1071 wide, centred: (1071 - 768) / 2; (2379 - 141) / 684 rows.
        GridCase{"PhoneAt2.6", 1071, 2379, 120, 2.6, {3, 1, 3, 151, 141, 789, 684, 63}},
        // A window narrower than a tile at the nearest scale takes a smaller one: at 3 the tile
        // and its gaps need 816 of 700 device pixels; at 2, 560.
        GridCase{"NarrowerThanATile", 700, 2000, 90, 3, {2, 1, 3, 94, 114, 536, 496, 72}},
        // Narrower than one tile even at 1: one column at the left edge, at least one row.
        GridCase{"NarrowerThanATileAtOne", 200, 100, 40, 1, {1, 1, 1, 0, 48, 264, 232, 24}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        return name;
    });

// ---- The explainer's pictures ---------------------------------------------------------------

TEST(PictureScale, IsTheLargestWholeScaleThatFitsTheRoomAndItsMost) {
    const struct {
        int width;
        double room_css;
        int most_css;
        double ratio;
        int scale;
    } cases[] = {
        {256, 1184, 512, 1, 2},   // a desktop: the view at its most, 512 CSS pixels
        {256, 1184, 256, 1, 1},   // a map at its most
        {256, 374, 512, 3, 4},    // a phone: 1122 device pixels of room hold 4 x 256
        {256, 374, 256, 3, 3},    // a map at most 256 CSS pixels: 768 device pixels
        {256, 511, 512, 1, 1},    // one CSS pixel short of 2
        {256, 512, 512, 1, 2},    // exactly 2
        {256, 304, 512, 2, 2},    // 608 device pixels of room
        {256, 100, 512, 1, 1},    // no room: still whole, at 1
        {256, 1184, 512, 1.5, 3}, // 768 device pixels at most, 1776 of room
        {0, 1184, 512, 1, 1},     // a picture of no width
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_picture_scale(c.width, c.room_css, c.most_css, c.ratio), c.scale)
            << c.width << " in " << c.room_css << " at most " << c.most_css << " at " << c.ratio;
    }
}

} // namespace
