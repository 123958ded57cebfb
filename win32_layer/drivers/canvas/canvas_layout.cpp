// The page's whole-number layout (canvas_layout.h). The view's place in a screen is the shell's:
// (screen size - view size) / 2 in C++'s division, which truncates toward zero.
#include "win32_layer/drivers/canvas/canvas_layout.h"

namespace {

int view_start(int screen_size, int view_size) {
    return (screen_size - view_size) / 2;
}

} // namespace

int canvas_largest_scale(int device_width, int device_height) {
    int largest = 1;
    for (int scale = 2; scale <= CANVAS_MAX_SCALE; ++scale) {
        if (device_width / scale >= CANVAS_LEAST_WIDTH &&
            device_height / scale >= CANVAS_LEAST_HEIGHT) {
            largest = scale;
        }
    }
    return largest;
}

CanvasScreen canvas_screen_at(int device_width, int device_height, int scale) {
    return {device_width / scale, device_height / scale};
}

CanvasOrigin canvas_screen_origin(int device_width, int device_height, int scale, int screen_width,
                                  int screen_height) {
    const CanvasScreen fresh = canvas_screen_at(device_width, device_height, scale);
    const int wanted_left = view_start(fresh.width, CANVAS_VIEW_WIDTH);
    const int wanted_top = view_start(fresh.height, CANVAS_VIEW_HEIGHT);
    const int left = view_start(screen_width, CANVAS_VIEW_WIDTH);
    const int top = view_start(screen_height, CANVAS_VIEW_HEIGHT);
    return {(wanted_left - left) * scale, (wanted_top - top) * scale};
}
