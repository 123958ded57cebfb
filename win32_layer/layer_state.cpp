// The layer's common state: the display's opening (the screen made of it is screen_scale.cpp's),
// the failure text and the test controls.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <cstdio>

namespace {

bool display_is_open = false;
// A failed open, or a display refused at the chosen scale, stays so until the layer is reset:
// were a later call to open the display after all (an X server that reset in between), start-up
// would read a width of 0 and a real height and go on to draw every frame clipped to nothing.
bool display_given_up = false;
char display_failure[256] = ""; // the driver's reason, kept from the failed open
Win32Fault injected_fault = Win32Fault::none;
char failure_text[256] = "";

} // namespace

Win32MessageHooks layer_message_hooks = {nullptr, nullptr, nullptr};

void win32_set_message_hooks(const Win32MessageHooks& hooks) {
    layer_message_hooks = hooks;
}

bool layer_display_ready() {
    if (display_is_open || display_given_up) {
        return display_is_open;
    }
    int width = 0;
    int height = 0;
    display_is_open = display_open(&width, &height);
    if (!display_is_open) {
        display_given_up = true;
        std::snprintf(display_failure, sizeof display_failure, "%s", display_error());
        return false;
    }
    if (!screen_make(width, height)) {
        display_given_up = true;
        layer_display_close();
        return false;
    }
    return true;
}

const char* layer_display_error() {
    return screen_refusal()[0] != '\0' ? screen_refusal() : display_failure;
}

void layer_display_close() {
    if (display_is_open) {
        display_close();
    }
    display_is_open = false;
    screen_forget();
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

bool win32_show_in_window(std::uint64_t id) {
    return !display_is_open && display_use_window(id);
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
    display_given_up = false;
    display_failure[0] = '\0';
    screen_scale_reset();
    if (layer_message_hooks.reset != nullptr) {
        layer_message_hooks.reset();
    }
    layer_message_hooks = {nullptr, nullptr, nullptr};
    kernel32_reset();
}
