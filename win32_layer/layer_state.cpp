// The layer's common state: the display's opening, the failure text and the test controls.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <cstdio>

namespace {

bool display_is_open = false;
int screen_width_px = 0;
int screen_height_px = 0;
Win32Fault injected_fault = Win32Fault::none;
char failure_text[256] = "";

} // namespace

bool layer_display_ready() {
    if (!display_is_open) {
        display_is_open = display_open(&screen_width_px, &screen_height_px);
    }
    return display_is_open;
}

int layer_screen_width() {
    return display_is_open ? screen_width_px : 0;
}

int layer_screen_height() {
    return display_is_open ? screen_height_px : 0;
}

void layer_display_close() {
    if (display_is_open) {
        display_close();
    }
    display_is_open = false;
    screen_width_px = 0;
    screen_height_px = 0;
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

void win32_layer_reset() {
    user32_reset();
    gdi32_reset();
    layer_display_close();
    layer_reset_common();
}

void layer_reset_common() {
    injected_fault = Win32Fault::none;
    failure_text[0] = '\0';
    kernel32_reset();
}
