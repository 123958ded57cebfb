// The pointer: its position, its visibility and its shape.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <algorithm>

namespace {

int display_count = 0;  // the pointer shows while this is 0 or more
bool requested = false; // SetCursorPos has been called since the reset, last with request
POINT request = {0, 0};

// The one stock shape; the display draws its own arrow.
struct CursorShape {
    int id;
};
CursorShape arrow = {32512};

} // namespace

bool user32_cursor_shown() {
    return display_count >= 0;
}

void user32_reset_cursor() {
    display_count = 0;
    requested = false;
    request = {0, 0};
}

bool user32_pointer_request(int* x, int* y) {
    *x = request.x;
    *y = request.y;
    return requested;
}

bool win32_pointer_request(int* x, int* y) {
    return user32_pointer_request(x, y);
}

BOOL WINAPI SetCursorPos(int x, int y) {
    if (!layer_display_ready() || layer_screen_width() <= 0 || layer_screen_height() <= 0) {
        return FALSE;
    }
    if (layer_message_hooks.pointer_request != nullptr) {
        layer_message_hooks.pointer_request(x, y);
    }
    requested = true;
    request = {x, y};
    // The pointer never leaves the screen.
    const int kept_x = std::clamp(x, 0, layer_screen_width() - 1);
    const int kept_y = std::clamp(y, 0, layer_screen_height() - 1);
    screen_pointer_put(kept_x, kept_y);
    user32_pointer_moved(kept_x, kept_y);
    return TRUE;
}

int WINAPI ShowCursor(BOOL show) {
    const bool was_shown = user32_cursor_shown();
    display_count += show ? 1 : -1;
    if (user32_cursor_shown() != was_shown && user32_input_window() != nullptr) {
        display_show_cursor(user32_cursor_shown());
    }
    return display_count;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr || name != IDC_ARROW) {
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(&arrow);
}
