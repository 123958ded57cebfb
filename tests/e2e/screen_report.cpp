// Screen descriptions from the bounding box of the non-black pixels.
#include "tests/e2e/screen_report.h"

#include <algorithm>
#include <cstdio>

std::string position(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

std::string describe_screen(const RgbImage& screen) {
    int left = SCREEN_WIDTH;
    int top = SCREEN_HEIGHT;
    int right = -1; // inclusive
    int bottom = -1;
    int lit = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const std::uint8_t* pixel = screen.rgb.data() + (y * SCREEN_WIDTH + x) * 3;
            if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++lit;
            }
        }
    }
    if (lit == 0) {
        return "all black";
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string view_place = "the view's place " + position(VIEW_LEFT, VIEW_TOP);
    if (width == FRAME_WIDTH && height == FRAME_HEIGHT) {
        if (left == VIEW_LEFT && top == VIEW_TOP) {
            return "a " + size + " picture at " + view_place;
        }
        return "a " + size + " picture at " + position(left, top) + ", not at " + view_place;
    }
    return std::to_string(lit) + " non-black pixels within the " + size + " box from " +
           position(left, top) + " to " + position(right, bottom) + " (" + view_place + ")";
}
