// The display driver for a web page: the page's canvas (id "screen") is the display. This file and
// its JavaScript (display_canvas.js, linked with --js-library) are the driver; they need nothing
// but the browser (no port, no library).
//
// Display: the window's size in device pixels (its CSS size times the device pixel ratio, as the
// browser rounds it), and a canvas that holds exactly those pixels, one canvas pixel on each
// device pixel, so that what the layer draws reaches the screen unchanged at any device pixel
// ratio. When the window changes (a resize, a zoom, fullscreen, a turned phone) the canvas is
// made the new size, black, and the layer is told (a resize event).
//
// Pointer: a page cannot move the browser's pointer, so the driver reports only movements. A
// click on the page captures the real pointer (Pointer Lock, which hides it); from then on each
// movement, in device pixels, is reported as it comes, the same at every page zoom (the engines
// give it in different units: display_canvas.js measures them). On a touch screen a finger's
// movement since the last touch event is reported the same way, without a lock. Fractions of a
// device pixel (at device pixel ratios that are not whole) are carried to the next movement. A
// warp moves nothing here: the layer keeps the program's pointer. Without the lock or a finger,
// movement is ignored, and the page's one line says how to steer. A click or a touch on the
// page's links and buttons is theirs.
//
// Keys: the browser's key names are turned into the key codes of display.h (a key with a
// character gives its character, letters in lower case), from the table below. Escape stays the
// browser's: it releases the pointer lock or leaves fullscreen and never reaches the program.
//
// Waiting: the program's loop blocks in display_wait, which sleeps through Asyncify until the
// page's handlers queue an event and wake it: no timer runs while it waits.
#include "win32_layer/display.h"

#include <emscripten.h>

#include <cstdio>

// The page's side (display_canvas.js). Pointers are into the program's memory.
extern "C" {
void canvas_define_key(const char* name, std::uint32_t code);
void canvas_define_input(const int* kinds, const int* modifiers, const char* const* lines);
int canvas_open();
void canvas_window_size(int* width, int* height);
int canvas_resize(int width, int height);
void canvas_start();
void canvas_close();
void canvas_show_cursor(int visible);
void canvas_fill(int x, int y, int width, int height, std::uint32_t rgb);
void canvas_copy(int x, int y, int width, int height, const void* pixels, int stride);
int canvas_take_event(int* out, int count);
void canvas_wait_event(int timeout_ms); // DISPLAY_WAIT_FOREVER: until an event
void canvas_present();
}

namespace {

constexpr int EVENT_FIELDS = 5; // kind, x, y, key, modifiers
// The page's own event: the window may have changed. Outside DisplayEventKind, never handed on.
constexpr int WINDOW_CHANGED_KIND = 0xFF;

const char CLICK_LINE[] = "Click to steer with the mouse; any character key ends mirn.";
const char TOUCH_LINE[] = "Drag to steer.";
const char REFUSED_LINE[] = "The browser did not capture the pointer: click again to steer.";

// The browser's key names (KeyboardEvent.key; ":right" marks the right-hand one of a pair) and
// their codes; a key not named here and without a character gives OTHER_KEY.
struct KeyName {
    const char* name;
    std::uint32_t code;
};
constexpr KeyName KEY_NAMES[] = {
    {"Enter", KEY_RETURN},     {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},          {"Delete", KEY_DELETE},
    {"ArrowRight", KEY_RIGHT}, {"ArrowLeft", KEY_LEFT},
    {"ArrowDown", KEY_DOWN},   {"ArrowUp", KEY_UP},
    {"Control", KEY_LCTRL},    {"Shift", KEY_LSHIFT},
    {"Alt", KEY_LALT},         {"Shift:right", KEY_RSHIFT},
};
constexpr std::uint32_t OTHER_KEY = KEY_SCANCODE_BIT;
constexpr int FUNCTION_KEYS = 12; // F1..F12, consecutive codes
static_assert(KEY_F12 - KEY_F1 == FUNCTION_KEYS - 1);

char error_text[200] = "";
bool is_open = false;
// The display as last reported: the window's device pixels, which the canvas holds.
int display_width = 0;
int display_height = 0;

void define_input() {
    for (const KeyName& key : KEY_NAMES) {
        canvas_define_key(key.name, key.code);
    }
    for (int number = 1; number <= FUNCTION_KEYS; ++number) {
        char name[4];
        std::snprintf(name, sizeof name, "F%d", number);
        canvas_define_key(name, KEY_F1 + static_cast<std::uint32_t>(number - 1));
    }
    canvas_define_key("", OTHER_KEY);
    const int kinds[] = {static_cast<int>(DisplayEventKind::movement),
                         static_cast<int>(DisplayEventKind::key_down),
                         static_cast<int>(DisplayEventKind::key_up), WINDOW_CHANGED_KIND};
    const int modifiers[] = {KEY_MOD_SHIFT, KEY_MOD_CTRL, KEY_MOD_ALT, KEY_MOD_CAPS, KEY_MOD_NUM};
    const char* const lines[] = {CLICK_LINE, TOUCH_LINE, REFUSED_LINE};
    canvas_define_input(kinds, modifiers, lines);
}

// After the page said the window may have changed: true, with the resize event, when the canvas
// now holds a window of another size. A window of no device pixels keeps the canvas as it was,
// as does a page that gives no 2-D context.
bool window_resized(DisplayEvent* event) {
    int width = 0;
    int height = 0;
    canvas_window_size(&width, &height);
    if (width <= 0 || height <= 0 || (width == display_width && height == display_height) ||
        canvas_resize(width, height) == 0) {
        return false;
    }
    display_width = width;
    display_height = height;
    *event = {DisplayEventKind::resize, width, height, 0, 0};
    return true;
}

bool take_event(DisplayEvent* event) {
    int fields[EVENT_FIELDS];
    while (is_open && canvas_take_event(fields, EVENT_FIELDS) != 0) {
        if (fields[0] == WINDOW_CHANGED_KIND) {
            if (window_resized(event)) {
                return true;
            }
            continue;
        }
        *event = {static_cast<DisplayEventKind>(fields[0]), fields[1], fields[2],
                  static_cast<std::uint32_t>(fields[3]), static_cast<std::uint32_t>(fields[4])};
        return true;
    }
    return false;
}

} // namespace

bool display_open(int* width, int* height) {
    if (!is_open) {
        define_input();
        if (canvas_open() == 0) {
            std::snprintf(error_text, sizeof error_text,
                          "the page has no canvas with the id \"screen\"");
            return false;
        }
        canvas_window_size(&display_width, &display_height);
        if (display_width <= 0 || display_height <= 0) {
            std::snprintf(error_text, sizeof error_text, "the window has no room for a screen");
            return false;
        }
        is_open = true;
    }
    *width = display_width;
    *height = display_height;
    return true;
}

bool display_use_window(std::uint64_t) {
    return false; // a page has its canvas only
}

void display_close() {
    canvas_present();
    canvas_close();
    is_open = false;
}

bool display_create_window() {
    if (!is_open) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return false;
    }
    if (canvas_resize(display_width, display_height) == 0) {
        std::snprintf(error_text, sizeof error_text, "the browser gives no 2-D canvas context");
        return false;
    }
    canvas_start();
    return true;
}

// The page's title is the page's own (index.html).
void display_set_title(const char*) {}

void display_destroy_window() {
    canvas_present();
    canvas_close();
}

void display_show_cursor(bool visible) {
    if (is_open) {
        canvas_show_cursor(visible ? 1 : 0);
    }
}

// The browser's pointer cannot be moved by a page.
void display_warp_pointer(int, int) {}

void display_fill(int x, int y, int width, int height, std::uint32_t rgb) {
    if (is_open) {
        canvas_fill(x, y, width, height, rgb & 0xFFFFFFu);
    }
}

void display_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                  std::intptr_t stride) {
    if (is_open) {
        canvas_copy(x, y, width, height, pixels, static_cast<int>(stride));
    }
}

bool display_poll(DisplayEvent* event) {
    return take_event(event);
}

DisplayWaited display_wait(DisplayEvent* event, int timeout_ms) {
    if (!is_open) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return DisplayWaited::ended;
    }
    if (take_event(event)) {
        return DisplayWaited::event;
    }
    // The program has drawn all it will before it waits: its frame is shown now, once.
    canvas_present();
    bool waited_once = false;
    // A limited wait ends when its time passes with no event: the page's timers are late, never
    // early, so the move then due is never early either.
    while (!take_event(event)) {
        if (timeout_ms != DISPLAY_WAIT_FOREVER && waited_once) {
            return DisplayWaited::timed_out;
        }
        canvas_wait_event(timeout_ms);
        waited_once = true;
    }
    return DisplayWaited::event;
}

const char* display_error() {
    return error_text;
}
