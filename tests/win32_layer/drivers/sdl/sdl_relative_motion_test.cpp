// Which of SDL's relative-mode motion is the device's: steps of whole multiples of the tag on both
// axes are (the device's steps, which SDL scales by it), anything else is a step SDL made of
// absolute positions (a window that moved under the locked pointer) and steers nothing.
#include "win32_layer/drivers/sdl/sdl_relative_motion.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr int TAG = SDL_RELATIVE_MOTION_TAG;

struct Case {
    const char* name;
    int xrel;
    int yrel;
    bool device;
    int dx; // when device
    int dy;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case CASES[] = {
    {"one_pixel_right", TAG, 0, true, 1, 0},
    {"one_pixel_up", 0, -TAG, true, 0, -1},
    {"both_axes", 13 * TAG, -11 * TAG, true, 13, -11},
    {"a_large_step", 2000 * TAG, 1500 * TAG, true, 2000, 1500},
    {"the_largest_step_that_fits", 32767 * TAG, -32767 * TAG, true, 32767, -32767},
    {"no_step", 0, 0, false, 0, 0},
    // Steps SDL made of positions: the window moved by its title bar, by a neighbour's width.
    {"full_screen_entered", 2, 48, false, 0, 0},
    {"full_screen_left", -2, -48, false, 0, 0},
    {"a_neighbour_closed", 630, 0, false, 0, 0},
    {"one_short_of_the_tag", TAG - 1, 0, false, 0, 0},
    {"one_past_the_tag", TAG + 1, 0, false, 0, 0},
    {"the_tag_on_one_axis_only", TAG, 1, false, 0, 0},
    {"the_other_axis_off", 1, -TAG, false, 0, 0},
    {"a_position_step_as_wide_as_the_widest_window", 65535, -65535, false, 0, 0},
};

class SdlRelativeMotionCase : public testing::TestWithParam<Case> {};

TEST_P(SdlRelativeMotionCase, TakesOnlyTheDevicesSteps) {
    const Case& c = GetParam();
    int dx = 12345;
    int dy = 12345;
    ASSERT_EQ(sdl_device_motion(c.xrel, c.yrel, &dx, &dy), c.device);
    if (c.device) {
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, SdlRelativeMotionCase, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
