// A fill or copy cut to the surface as it is: each case a rectangle on a surface of a size, and
// the part on it (where, how large, how far into the source) or none. Both sides of every edge,
// rectangles wider than the surface, a surface shrunk under a rectangle laid out for a larger one,
// and sizes of 0.
#include "win32_layer/drivers/sdl/surface_clip.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

struct Case {
    const char* name;
    int x, y, width, height;           // the rectangle
    int surface_width, surface_height; // the surface now
    bool on_surface;
    SurfaceClip clip; // when on_surface
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case CASES[] = {
    {"inside_whole", 10, 20, 30, 40, 640, 480, true, {10, 20, 30, 40, 0, 0}},
    {"exactly_the_surface", 0, 0, 640, 480, 640, 480, true, {0, 0, 640, 480, 0, 0}},
    {"touching_the_right_edge", 600, 0, 40, 10, 640, 480, true, {600, 0, 40, 10, 0, 0}},
    {"one_past_the_right_edge", 601, 0, 40, 10, 640, 480, true, {601, 0, 39, 10, 0, 0}},
    {"touching_the_bottom_edge", 0, 470, 5, 10, 640, 480, true, {0, 470, 5, 10, 0, 0}},
    {"one_past_the_bottom_edge", 0, 471, 5, 10, 640, 480, true, {0, 471, 5, 9, 0, 0}},
    {"starting_on_the_last_column", 639, 3, 8, 2, 640, 480, true, {639, 3, 1, 2, 0, 0}},
    {"starting_just_right_of_it", 640, 3, 8, 2, 640, 480, false, {}},
    {"starting_on_the_last_row", 3, 479, 2, 8, 640, 480, true, {3, 479, 2, 1, 0, 0}},
    {"starting_just_below_it", 3, 480, 2, 8, 640, 480, false, {}},
    {"one_left_of_the_surface", -1, 5, 10, 10, 640, 480, true, {0, 5, 9, 10, 1, 0}},
    {"one_above_the_surface", 5, -1, 10, 10, 640, 480, true, {5, 0, 10, 9, 0, 1}},
    {"ending_on_the_first_column", -9, 0, 10, 1, 640, 480, true, {0, 0, 1, 1, 9, 0}},
    {"ending_just_left_of_it", -10, 0, 10, 1, 640, 480, false, {}},
    {"ending_just_above_it", 0, -10, 1, 10, 640, 480, false, {}},
    {"wider_and_taller_than_the_surface", -3, -4, 700, 500, 640, 480, true, {0, 0, 640, 480, 3, 4}},
    // The view laid out on a 1280 x 720 display, copied before the layer heard that the surface
    // is now 640 x 360 (an output's scale of 2).
    {"a_view_laid_out_for_a_larger_surface",
     512,
     260,
     256,
     200,
     640,
     360,
     true,
     {512, 260, 128, 100, 0, 0}},
    {"a_whole_screen_fill_on_a_smaller_surface",
     0,
     0,
     1280,
     720,
     640,
     360,
     true,
     {0, 0, 640, 360, 0, 0}},
    {"far_off_the_surface", INT_MAX - 5, INT_MAX - 5, 10, 10, 640, 480, false, {}},
    {"far_left_reaching_across", INT_MIN + 1, 0, INT_MAX, 1, 640, 480, false, {}},
    {"no_width", 10, 10, 0, 5, 640, 480, false, {}},
    {"no_height", 10, 10, 5, 0, 640, 480, false, {}},
    {"a_surface_of_no_size", 0, 0, 5, 5, 0, 0, false, {}},
    {"a_surface_one_pixel_wide", 0, 0, 5, 5, 1, 480, true, {0, 0, 1, 5, 0, 0}},
};

class SurfaceClipCase : public testing::TestWithParam<Case> {};

TEST_P(SurfaceClipCase, CutsToTheSurfaceAsItIs) {
    const Case& c = GetParam();
    SurfaceClip clip{-1, -1, -1, -1, -1, -1};
    ASSERT_EQ(
        clip_to_surface(c.x, c.y, c.width, c.height, c.surface_width, c.surface_height, &clip),
        c.on_surface);
    if (!c.on_surface) {
        return;
    }
    EXPECT_EQ(clip.x, c.clip.x);
    EXPECT_EQ(clip.y, c.clip.y);
    EXPECT_EQ(clip.width, c.clip.width);
    EXPECT_EQ(clip.height, c.clip.height);
    EXPECT_EQ(clip.skip_x, c.clip.skip_x);
    EXPECT_EQ(clip.skip_y, c.clip.skip_y);
    // Never outside the surface.
    EXPECT_GE(clip.x, 0);
    EXPECT_GE(clip.y, 0);
    EXPECT_LE(clip.x + clip.width, c.surface_width);
    EXPECT_LE(clip.y + clip.height, c.surface_height);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, SurfaceClipCase, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
