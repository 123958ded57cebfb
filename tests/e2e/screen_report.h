// Where the view belongs on a test screen, and what a screenshot shows, in words, for failure
// reports: all black, the view at its place, a picture of the view's size somewhere else, or
// where the non-black pixels lie.
#pragma once

#include "harness/x_display.h"
#include "world/world_state.h"

#include <string>

inline constexpr int VIEW_LEFT = (SCREEN_WIDTH - FRAME_WIDTH) / 2;  // 192: where the view belongs
inline constexpr int VIEW_TOP = (SCREEN_HEIGHT - FRAME_HEIGHT) / 2; // 140

// Where the program's pictures lie on the virtual screen, in display pixels. At a scale N the
// program draws on a screen of (display size / N) pixels, each an N x N block of the display.
struct ScreenLayout {
    int width = SCREEN_WIDTH; // the virtual screen
    int height = SCREEN_HEIGHT;
    int scale = 1;
    int view_left = VIEW_LEFT; // the view's top-left display pixel
    int view_top = VIEW_TOP;
    int home_x = 200; // the display pixel the program puts the pointer back on
    int home_y = 200;
};

// The layout of a width x height virtual screen at the scale: the view in the centre of the
// program's smaller screen, the pointer's home (200, 200) there, both multiplied.
ScreenLayout screen_layout(int width, int height, int scale);

// The program's screen pixel under display coordinate `display` (0 or more) along an axis of
// display_size pixels: divided by the scale, the display pixels left over at the far edge
// counting as the last one.
int program_pixel(int display, int display_size, int scale);

// "(x, y)", for messages.
std::string position(int x, int y);

// One phrase on the screen's contents, such as "all black" or "a 256 x 200 picture at (0, 0),
// not at the view's place (192, 140)"; the view is expected as the layout says.
std::string describe_screen(const RgbImage& screen, const ScreenLayout& layout = {});
