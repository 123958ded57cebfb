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

RgbImage screen_with(const std::vector<Patch>& patches) {
    RgbImage screen;
    screen.width = SCREEN_WIDTH;
    screen.height = SCREEN_HEIGHT;
    screen.rgb.assign(std::size_t{SCREEN_WIDTH} * SCREEN_HEIGHT * 3, 0);
    for (const Patch& patch : patches) {
        for (int y = patch.top; y < patch.top + patch.height; ++y) {
            for (int x = patch.left; x < patch.left + patch.width; ++x) {
                // Only the blue byte: a reader that looks at red alone calls it black.
                screen.rgb[(y * SCREEN_WIDTH + x) * 3 + 2] = 0x40;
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

} // namespace
