// The page's whole-number layout: the scale picked for a window (its screen must hold the view
// and the pointer's home row 200), on both sides of every limit;
// the program's screen at a scale; and where that screen goes when the window changes, so that
// the view lands where a fresh start would draw it.
#include "win32_layer/drivers/canvas/canvas_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ScaleCase {
    const char* name;
    int device_width;
    int device_height;
    int scale;
};

const ScaleCase scale_cases[] = {
    {"exactly_the_view", 256, 200, 1},
    {"smaller_than_the_view", 200, 150, 1},
    {"one_column_short_of_2", 511, 402, 1},
    {"one_row_short_of_2", 512, 401, 1},
    {"view_but_not_the_home_row_at_2", 512, 400, 1},
    {"exactly_2", 512, 402, 2},
    {"laptop_1280_720", 1280, 720, 3},
    {"laptop_at_150_percent_1279_720", 1279, 720, 3},
    {"one_row_short_of_4", 1280, 803, 3},
    {"exactly_4", 1024, 804, 4},
    {"full_hd_1920_1080", 1920, 1080, 5},
    {"qhd_2560_1440", 2560, 1440, 7},
    {"uhd_3840_2160", 3840, 2160, 10},
    {"phone_1170_2532", 1170, 2532, 4},
    {"phone_turned_2532_1170", 2532, 1170, 5},
    {"exactly_16", 4096, 3216, 16},
    {"one_row_short_of_16", 4096, 3215, 15},
    {"room_for_17_kept_at_16", 4352, 3417, 16},
    {"far_larger", 20000, 20000, 16},
};

void PrintTo(const ScaleCase& scale, std::ostream* out) {
    *out << scale.device_width << " x " << scale.device_height;
}

class LargestScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(LargestScale, IsTheLargestWholeScaleThatHoldsTheView) {
    EXPECT_EQ(canvas_largest_scale(GetParam().device_width, GetParam().device_height),
              GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Windows, LargestScale, ::testing::ValuesIn(scale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenAt, IsTheWindowDividedAndRoundedDown) {
    const CanvasScreen laptop = canvas_screen_at(1280, 720, 3);
    EXPECT_EQ(laptop.width, 426);
    EXPECT_EQ(laptop.height, 240);
    const CanvasScreen short_one = canvas_screen_at(1279, 719, 3);
    EXPECT_EQ(short_one.width, 426);
    EXPECT_EQ(short_one.height, 239);
}

struct OriginCase {
    const char* name;
    int device_width; // the window now
    int device_height;
    int scale;
    int screen_width; // the program's screen, made for the window at start-up
    int screen_height;
    int x; // where the screen's corner goes, device pixels
    int y;
};

const OriginCase origin_cases[] = {
    // The window the screen was made for, with its leftover pixels: the screen stays put.
    {"the_window_it_was_made_for", 1280, 720, 3, 426, 240, 0, 0},
    {"made_for_with_leftovers", 1282, 722, 3, 427, 240, 0, 0},
    // 426 x 240 has the view at (85, 20); a fresh 384 x 216 screen at 5 has it at (64, 8).
    {"grown_to_full_hd", 1920, 1080, 5, 426, 240, -105, -60},
    // A fresh 600 x 400 screen at 1 has the view at (172, 100).
    {"shrunk_to_scale_1", 600, 400, 1, 426, 240, 87, 80},
    // A screen one pixel narrower than the view has it at 0 (the shell's halving truncates).
    {"screen_narrower_than_the_view", 1280, 720, 3, 255, 240, 255, 0},
    // A phone turned: 292 x 633 has the view at (18, 216); 2532 x 1170 at 5 is a 506 x 234 screen
    // with the view at (125, 17).
    {"phone_turned", 2532, 1170, 5, 292, 633, 535, -995},
};

void PrintTo(const OriginCase& origin, std::ostream* out) {
    *out << origin.name;
}

class ScreenOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(ScreenOrigin, PutsTheViewWhereAFreshStartWould) {
    const OriginCase& given = GetParam();
    const CanvasOrigin origin =
        canvas_screen_origin(given.device_width, given.device_height, given.scale,
                             given.screen_width, given.screen_height);
    EXPECT_EQ(origin.x, given.x);
    EXPECT_EQ(origin.y, given.y);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenOrigin, ::testing::ValuesIn(origin_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
