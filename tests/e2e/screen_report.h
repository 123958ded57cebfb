// What a screenshot of the 640 x 480 test screen shows, in words, for failure reports: all
// black, the view at its place, a picture of the view's size somewhere else, or where the
// non-black pixels lie.
#pragma once

#include "tests/e2e/x_display.h"
#include "world/world_state.h"

#include <string>

inline constexpr int VIEW_LEFT = (SCREEN_WIDTH - FRAME_WIDTH) / 2;  // 192: where the view belongs
inline constexpr int VIEW_TOP = (SCREEN_HEIGHT - FRAME_HEIGHT) / 2; // 140

// "(x, y)", for messages.
std::string position(int x, int y);

// One phrase on the screen's contents, such as "all black" or "a 256 x 200 picture at (0, 0),
// not at the view's place (192, 140)". The screen must be SCREEN_WIDTH x SCREEN_HEIGHT.
std::string describe_screen(const RgbImage& screen);
