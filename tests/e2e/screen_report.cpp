// Screen descriptions from the bounding box of the non-black pixels.
#include "tests/e2e/screen_report.h"

#include <algorithm>
#include <cstdio>

// Reduces a screenshot to the bounding box and count of its non-black pixels, then words the
// result by comparing that box with the view's size and place in a ScreenLayout. The layout is
// worked out separately, so it must match the screenshot's size and scale.
std::string position(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

ScreenLayout screen_layout(int width, int height, int scale) {
    ScreenLayout layout;
    layout.width = width;
    layout.height = height;
    layout.scale = scale;
    // Multiplying last keeps the view on a block boundary: 1024 at scale 3 gives 341, then 85 / 2
    // = 42, then 126.
    layout.view_left = (width / scale - FRAME_WIDTH) / 2 * scale;
    layout.view_top = (height / scale - FRAME_HEIGHT) / 2 * scale;
    layout.home_x = 200 * scale;
    layout.home_y = 200 * scale;
    return layout;
}

int program_pixel(int display, int display_size, int scale) {
    // At 1024 and scale 3, display pixel 1023 divides to 341 and is held to 340.
    return std::min(display / scale, display_size / scale - 1);
}

std::string describe_screen(const RgbImage& screen, const ScreenLayout& layout) {
    // Starts inverted, so the first lit pixel sets all four edges.
    int left = screen.width;
    int top = screen.height;
    int right = -1; // inclusive
    int bottom = -1;
    int lit = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const std::uint8_t* pixel = screen.rgb.data() + (y * screen.width + x) * 3;
            if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++lit;
            }
        }
    }
    // Must precede the size arithmetic, as the edges are still inverted here.
    if (lit == 0) {
        return "all black";
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string view_place =
        "the view's place " + position(layout.view_left, layout.view_top);
    // Black pixels inside the box don't matter, but a view with a wholly black outer row or column
    // fails this match.
    if (width == FRAME_WIDTH * layout.scale && height == FRAME_HEIGHT * layout.scale) {
        if (left == layout.view_left && top == layout.view_top) {
            return "a " + size + " picture at " + view_place;
        }
        return "a " + size + " picture at " + position(left, top) + ", not at " + view_place;
    }
    return std::to_string(lit) + " non-black pixels within the " + size + " box from " +
           position(left, top) + " to " + position(right, bottom) + " (" + view_place + ")";
}
