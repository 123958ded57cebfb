// The screen at a scale: every draw and every pointer position crosses between screen pixels and
// display pixels here and nowhere else, so each display driver gets the enlargement unchanged.
// At scale 1 each call passes straight through.
#include "common/pixel_enlarge.h"
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <vector>

namespace {

// A copied block enlarged, top row first; made on the first enlarged copy and then only grown, so
// steady steering allocates nothing.
std::vector<std::uint8_t> enlarged;

// Display extent of screen span start..start+length, reaching the display's edge when the span
// reaches the screen's.
void display_span(int start, int length, int screen_size, int display_size, int n, int* out_start,
                  int* out_length) {
    *out_start = start * n;
    const int end = start + length == screen_size ? display_size : (start + length) * n;
    *out_length = end - *out_start;
}

int floor_divide(int value, int n) {
    return value >= 0 ? value / n : -((-value + n - 1) / n);
}

int screen_coordinate(int display_value, int screen_size, int display_size, int n) {
    if (display_value >= screen_size * n && display_value < display_size) {
        return screen_size - 1; // the leftover display pixels belong to the last column or row
    }
    return floor_divide(display_value, n);
}

} // namespace

void screen_fill(int x, int y, int width, int height, std::uint32_t rgb) {
    const int n = layer_screen_scale();
    if (n == 1) {
        display_fill(x, y, width, height, rgb);
        return;
    }
    int left = 0;
    int top = 0;
    int wide = 0;
    int high = 0;
    display_span(x, width, layer_screen_width(), layer_display_width(), n, &left, &wide);
    display_span(y, height, layer_screen_height(), layer_display_height(), n, &top, &high);
    display_fill(left, top, wide, high, rgb);
}

void screen_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                 std::intptr_t stride) {
    const int n = layer_screen_scale();
    if (n == 1) {
        display_copy(x, y, width, height, pixels, stride);
        return;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(width) * n * 3;
    const std::size_t bytes = row_bytes * static_cast<std::size_t>(height) * n;
    if (enlarged.size() < bytes) {
        enlarged.resize(bytes);
    }
    enlarge_pixels(pixels, stride, width, height, 3, n, enlarged.data());
    display_copy(x * n, y * n, width * n, height * n, enlarged.data(),
                 static_cast<std::intptr_t>(row_bytes));
}

void screen_warp_pointer(int x, int y) {
    const int n = layer_screen_scale();
    display_warp_pointer(x * n, y * n);
}

void screen_point_of(int display_x, int display_y, int* x, int* y) {
    const int n = layer_screen_scale();
    if (n == 1) {
        *x = display_x;
        *y = display_y;
        return;
    }
    *x = screen_coordinate(display_x, layer_screen_width(), layer_display_width(), n);
    *y = screen_coordinate(display_y, layer_screen_height(), layer_display_height(), n);
}

void screen_scale_reset() {
    enlarged = std::vector<std::uint8_t>();
}
