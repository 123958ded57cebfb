// The layer's common state: the display's opening and the screen it makes of it at the chosen
// scale, the failure text and the test controls.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <cstdio>

namespace {

bool display_is_open = false;
int display_width_px = 0;
int display_height_px = 0;
int scale = 1;
int least_scaled_width = 0;
int least_scaled_height = 0;
char scale_refusal[192] = ""; // set once a display was refused at the chosen scale
// A failed open, or a display refused at the chosen scale, stays so until the layer is reset:
// were a later call to open the display after all (an X server that reset in between), start-up
// would read a width of 0 and a real height and go on to draw every frame clipped to nothing.
bool display_given_up = false;
char display_failure[256] = ""; // the driver's reason, kept from the failed open
Win32Fault injected_fault = Win32Fault::none;
char failure_text[256] = "";

int largest_fitting_scale() {
    int largest = 1;
    for (int n = 2; n <= WIN32_MAX_SCREEN_SCALE; ++n) {
        if (display_width_px / n >= least_scaled_width &&
            display_height_px / n >= least_scaled_height) {
            largest = n;
        }
    }
    return largest;
}

} // namespace

Win32MessageHooks layer_message_hooks = {nullptr, nullptr, nullptr};

void win32_set_message_hooks(const Win32MessageHooks& hooks) {
    layer_message_hooks = hooks;
}

int win32_screen_scale() {
    return layer_screen_scale();
}

void win32_screen_size(int* width, int* height) {
    *width = layer_screen_width();
    *height = layer_screen_height();
}

bool layer_display_ready() {
    if (display_is_open || display_given_up) {
        return display_is_open;
    }
    display_is_open = display_open(&display_width_px, &display_height_px);
    if (!display_is_open) {
        display_given_up = true;
        std::snprintf(display_failure, sizeof display_failure, "%s", display_error());
        return false;
    }
    const int screen_width_px = display_width_px / scale;
    const int screen_height_px = display_height_px / scale;
    if (scale > 1 &&
        (screen_width_px < least_scaled_width || screen_height_px < least_scaled_height)) {
        display_given_up = true;
        std::snprintf(scale_refusal, sizeof scale_refusal,
                      "a %d x %d display divided by %d is %d x %d, smaller than %d x %d; the "
                      "largest scale here is %d",
                      display_width_px, display_height_px, scale, screen_width_px, screen_height_px,
                      least_scaled_width, least_scaled_height, largest_fitting_scale());
        layer_display_close();
        return false;
    }
    return true;
}

const char* layer_display_error() {
    return scale_refusal[0] != '\0' ? scale_refusal : display_failure;
}

int layer_screen_scale() {
    return scale;
}

int layer_display_width() {
    return display_is_open ? display_width_px : 0;
}

int layer_display_height() {
    return display_is_open ? display_height_px : 0;
}

bool win32_set_screen_scale(int new_scale, int least_width, int least_height) {
    if (new_scale < 1 || new_scale > WIN32_MAX_SCREEN_SCALE || display_is_open) {
        return false;
    }
    scale = new_scale;
    least_scaled_width = least_width;
    least_scaled_height = least_height;
    return true;
}

const char* win32_scale_refusal() {
    return scale_refusal;
}

int layer_screen_width() {
    return display_is_open ? display_width_px / scale : 0;
}

int layer_screen_height() {
    return display_is_open ? display_height_px / scale : 0;
}

void layer_display_close() {
    if (display_is_open) {
        display_close();
    }
    display_is_open = false;
    display_width_px = 0;
    display_height_px = 0;
}

bool layer_fault_injected(Win32Fault call) {
    return injected_fault == call;
}

void layer_record_failure(const char* what, const char* why) {
    std::snprintf(failure_text, sizeof failure_text, "%s: %s", what, why);
}

void win32_inject_fault(Win32Fault fault) {
    injected_fault = fault;
}

const char* win32_last_failure() {
    return failure_text;
}

Win32LiveObjects win32_live_objects() {
    Win32LiveObjects live{};
    live.windows = user32_live_windows();
    gdi32_count_live(&live);
    return live;
}

void win32_set_window_title(const char* title) {
    display_set_title(title);
}

void win32_layer_reset() {
    user32_reset();
    gdi32_reset();
    layer_display_close();
    layer_reset_common();
}

void layer_reset_common() {
    injected_fault = Win32Fault::none;
    failure_text[0] = '\0';
    scale = 1;
    least_scaled_width = 0;
    least_scaled_height = 0;
    scale_refusal[0] = '\0';
    display_given_up = false;
    display_failure[0] = '\0';
    screen_scale_reset();
    if (layer_message_hooks.reset != nullptr) {
        layer_message_hooks.reset();
    }
    layer_message_hooks = {nullptr, nullptr, nullptr};
    kernel32_reset();
}
