// The failure report's description of a screen: each kind of screen gets its own words, with the
// positions that tell what went wrong.
#include "tests/e2e/screen_report.h"

#include <gtest/gtest.h>

namespace {

struct Patch {
    int left;
    int top;
    int width;
    int height;
};

struct ScreenCase {
    const char* name;
    std::vector<Patch> lit; // non-black rectangles on a black screen
    const char* description;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

RgbImage screen_with(const std::vector<Patch>& patches, int width = SCREEN_WIDTH,
                     int height = SCREEN_HEIGHT) {
    RgbImage screen;
    screen.width = width;
    screen.height = height;
    screen.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (const Patch& patch : patches) {
        for (int y = patch.top; y < patch.top + patch.height; ++y) {
            for (int x = patch.left; x < patch.left + patch.width; ++x) {
                // Only the blue byte: a reader that looks at red alone calls it black.
                screen.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 2] = 0x40;
            }
        }
    }
    return screen;
}

class ScreenReport : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenReport, SaysWhatTheScreenShows) {
    EXPECT_EQ(describe_screen(screen_with(GetParam().lit)), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenReport,
    testing::Values(
        ScreenCase{"AllBlack", {}, "all black"},
        ScreenCase{"ViewInPlace",
                   {{192, 140, 256, 200}},
                   "a 256 x 200 picture at the view's place (192, 140)"},
        // A screen whose width was taken as 0: the view lands at the left edge.
        ScreenCase{"ViewAtTheLeftEdge",
                   {{0, 140, 256, 200}},
                   "a 256 x 200 picture at (0, 140), not at the view's place (192, 140)"},
        ScreenCase{"ViewInTheBottomRightCorner",
                   {{384, 280, 256, 200}},
                   "a 256 x 200 picture at (384, 280), not at the view's place (192, 140)"},
        ScreenCase{"OnePixel",
                   {{639, 0, 1, 1}},
                   "1 non-black pixels within the 1 x 1 box from (639, 0) to (639, 0) (the "
                   "view's place (192, 140))"},
        ScreenCase{"TwoCorners",
                   {{0, 0, 2, 2}, {630, 470, 10, 10}},
                   "104 non-black pixels within the 640 x 480 box from (0, 0) to (639, 479) (the "
                   "view's place (192, 140))"},
        ScreenCase{"ViewCutShort",
                   {{192, 140, 256, 100}},
                   "25600 non-black pixels within the 256 x 100 box from (192, 140) to (447, 239) "
                   "(the view's place (192, 140))"}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST(ScreenReport, AnEnlargedViewIsExpectedAtItsScaledPlace) {
    // 645 x 483 at scale 2: a 322 x 241 screen, the view at (33, 20) there, (66, 40) here.
    const ScreenLayout layout = screen_layout(645, 483, 2);
    EXPECT_EQ(describe_screen(screen_with({{66, 40, 512, 400}}, 645, 483), layout),
              "a 512 x 400 picture at the view's place (66, 40)");
    EXPECT_EQ(describe_screen(screen_with({{64, 40, 512, 400}}, 645, 483), layout),
              "a 512 x 400 picture at (64, 40), not at the view's place (66, 40)");
    EXPECT_EQ(describe_screen(screen_with({{66, 40, 256, 200}}, 645, 483), layout),
              "51200 non-black pixels within the 256 x 200 box from (66, 40) to (321, 239) (the "
              "view's place (66, 40))");
}

TEST(ScreenLayout, ViewAndHomeAreThoseOfTheSmallerScreenMultiplied) {
    const struct {
        int width, height, scale;
        int view_left, view_top, home_x, home_y;
    } cases[] = {
        {640, 480, 1, 192, 140, 200, 200},
        {645, 483, 2, 66, 40, 400, 400},   // 322 x 241: the view at (33, 20)
        {1024, 768, 3, 126, 84, 600, 600}, // 341 x 256: the view at (42, 28)
        {2048, 1600, 8, 0, 0, 1600, 1600}, // 256 x 200: the view fills it
    };
    for (const auto& c : cases) {
        const ScreenLayout layout = screen_layout(c.width, c.height, c.scale);
        EXPECT_EQ(layout.view_left, c.view_left) << c.width << " x " << c.height;
        EXPECT_EQ(layout.view_top, c.view_top) << c.width << " x " << c.height;
        EXPECT_EQ(layout.home_x, c.home_x) << c.width << " x " << c.height;
        EXPECT_EQ(layout.home_y, c.home_y) << c.width << " x " << c.height;
    }
}

TEST(ScreenLayout, DisplayPixelsBelongToTheProgramPixelOfTheirBlock) {
    const struct {
        int display, display_size, scale, program;
    } cases[] = {
        {0, 1024, 3, 0},      {2, 1024, 3, 0},
        {3, 1024, 3, 1},      {1022, 1024, 3, 340}, // the last whole block
        {1023, 1024, 3, 340},                       // the one pixel left over belongs to it too
        {639, 640, 1, 639},   {644, 645, 2, 321},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(program_pixel(c.display, c.display_size, c.scale), c.program)
            << c.display << " of " << c.display_size << " at scale " << c.scale;
    }
}

} // namespace
