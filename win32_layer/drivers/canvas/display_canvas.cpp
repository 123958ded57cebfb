// The display driver for a web page: the page's canvas (id "screen") is the screen. This file and
// its JavaScript (display_canvas.js, linked with --js-library) are all that talk to the page; they
// need nothing but the browser (no port, no library).
//
// Screen: the program sees the window's size in device pixels divided by a whole-number scale
// (?scale=, or the largest that holds the view), fixed for the run, and every screen pixel is
// scale x scale device pixels of a canvas that holds exactly the window's device pixels. When the
// window changes (a resize, a zoom, fullscreen, a turned phone) the canvas is laid out anew at the
// new window's largest scale (or the fixed one) with the view where a fresh start would draw it
// (canvas_layout.h), and the program gets an expose, so it draws its screen again.
//
// Pointer: the browser's pointer cannot be moved by a page, so the driver keeps a virtual one in
// device pixels. A click on the page captures the real pointer (Pointer Lock, which hides it);
// from then on each movement moves the virtual pointer by the same amount, kept inside the screen
// as a real pointer is, and arrives as motion to the screen pixel under it. On a touch screen a
// finger's movement since the last touch event does the same, without a lock. Warping puts the
// virtual pointer on the target, so after SetCursorPos(200, 200) the next motion is (200, 200)
// plus the movement since: the shell's steering works as on the desktop. Without the lock or a
// finger, movement is ignored, and the page's one line says how to steer.
//
// Keys: the browser's key names are turned into the key codes of display.h (a key with a
// character gives its character, letters in lower case), from the table below. Escape stays the
// browser's: it releases the pointer lock or leaves fullscreen and never reaches the program.
//
// Waiting: the program's loop blocks in display_wait, which sleeps through Asyncify
// (emscripten_sleep) in short steps while the page's handlers queue events, until one arrives.
#include "web/page.h"
#include "web/page_address.h"
#include "win32_layer/display.h"
#include "win32_layer/drivers/canvas/canvas_layout.h"

#include <emscripten.h>

#include <cstdio>

// The page's side (display_canvas.js). Pointers are into the program's memory.
extern "C" {
void canvas_define_say();
void canvas_say(const char* line);
int canvas_query(char* text, int capacity);
void canvas_show_world(std::uint32_t tick, int to_address, const char* title);
void canvas_window_size(int* width, int* height);
void canvas_define_key(const char* name, std::uint32_t code);
void canvas_define_input(const int* kinds, const int* modifiers, const char* const* lines);
int canvas_open();
int canvas_lay_out(int device_width, int device_height, int scale, int screen_width,
                   int screen_height, int origin_x, int origin_y);
void canvas_start();
void canvas_close();
void canvas_show_cursor(int visible);
void canvas_warp(int x, int y);
void canvas_fill(int x, int y, int width, int height, std::uint32_t rgb);
void canvas_copy(int x, int y, int width, int height, const void* pixels, int stride);
int canvas_take_event(int* out, int count);
void canvas_present();
}

namespace {

constexpr int WAIT_STEP_MS = 4; // the browser's shortest timer step: below a frame's time
constexpr int EVENT_FIELDS = 5; // kind, x, y, key, modifiers
// The page's own event: the window changed. Outside DisplayEventKind, never handed on.
constexpr int RESIZE_KIND = 0xFF;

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
int fixed_scale = 0; // 0: the largest that holds the view

// The layout now: the window in device pixels, the scale, the program's screen (made at opening,
// then kept) and where it sits on the canvas.
int window_width = 0;
int window_height = 0;
int scale = 1;
CanvasScreen screen = {0, 0};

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
    const int kinds[] = {static_cast<int>(DisplayEventKind::motion),
                         static_cast<int>(DisplayEventKind::key_down),
                         static_cast<int>(DisplayEventKind::key_up), RESIZE_KIND};
    const int modifiers[] = {KEY_MOD_SHIFT, KEY_MOD_CTRL, KEY_MOD_ALT, KEY_MOD_CAPS, KEY_MOD_NUM};
    const char* const lines[] = {CLICK_LINE, TOUCH_LINE, REFUSED_LINE};
    canvas_define_input(kinds, modifiers, lines);
}

int scale_for(int device_width, int device_height) {
    return fixed_scale != 0 ? fixed_scale : canvas_largest_scale(device_width, device_height);
}

// Lays the canvas out for the window as it is now; false when the page gives no 2-D context.
// With only_changed, a window that asks for the layout already there keeps it (and *changed says
// whether it did not).
bool lay_out(bool only_changed, bool* changed) {
    int width = 0;
    int height = 0;
    canvas_window_size(&width, &height);
    const int new_scale = scale_for(width, height);
    *changed =
        !(only_changed && width == window_width && height == window_height && new_scale == scale);
    if (!*changed) {
        return true;
    }
    window_width = width;
    window_height = height;
    scale = new_scale;
    const CanvasOrigin origin =
        canvas_screen_origin(window_width, window_height, scale, screen.width, screen.height);
    return canvas_lay_out(window_width, window_height, scale, screen.width, screen.height, origin.x,
                          origin.y) != 0;
}

bool take_event(DisplayEvent* event) {
    int fields[EVENT_FIELDS];
    while (is_open && canvas_take_event(fields, EVENT_FIELDS) != 0) {
        if (fields[0] == RESIZE_KIND) {
            bool changed = false;
            if (!lay_out(true, &changed) || !changed) {
                continue; // unchanged, or nothing to draw on until the next change
            }
            *event = {DisplayEventKind::expose, 0, 0, 0, 0};
            return true;
        }
        event->kind = static_cast<DisplayEventKind>(fields[0]);
        // Motion comes in device pixels; the virtual pointer stays inside the screen.
        event->x = fields[1] / scale;
        event->y = fields[2] / scale;
        event->key = static_cast<std::uint32_t>(fields[3]);
        event->modifiers = static_cast<std::uint32_t>(fields[4]);
        return true;
    }
    return false;
}

} // namespace

bool display_open(int* width, int* height) {
    if (!is_open) {
        canvas_define_say();
        define_input();
        if (canvas_open() == 0) {
            std::snprintf(error_text, sizeof error_text,
                          "the page has no canvas with the id \"screen\"");
            return false;
        }
        canvas_window_size(&window_width, &window_height);
        const int chosen = scale_for(window_width, window_height);
        const CanvasScreen at_chosen = canvas_screen_at(window_width, window_height, chosen);
        if (fixed_scale > 1 &&
            (at_chosen.width < CANVAS_LEAST_WIDTH || at_chosen.height < CANVAS_LEAST_HEIGHT)) {
            std::snprintf(error_text, sizeof error_text,
                          "scale %d is too large: a window of %d x %d device pixels divided by %d "
                          "is %d x %d, smaller than %d x %d (the view and the pointer's home); "
                          "the largest scale here is %d",
                          fixed_scale, window_width, window_height, fixed_scale, at_chosen.width,
                          at_chosen.height, CANVAS_LEAST_WIDTH, CANVAS_LEAST_HEIGHT,
                          canvas_largest_scale(window_width, window_height));
            return false;
        }
        if (at_chosen.width <= 0 || at_chosen.height <= 0) {
            std::snprintf(error_text, sizeof error_text, "the window has no room for a screen");
            return false;
        }
        screen = at_chosen;
        is_open = true;
    }
    *width = screen.width;
    *height = screen.height;
    return true;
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
    bool changed = false;
    if (!lay_out(false, &changed)) {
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

void display_warp_pointer(int x, int y) {
    if (is_open) {
        canvas_warp(x, y);
    }
}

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

bool display_wait(DisplayEvent* event) {
    if (!is_open) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return false;
    }
    if (take_event(event)) {
        return true;
    }
    // The program has drawn all it will before it waits: its frame is shown now, once.
    canvas_present();
    while (!take_event(event)) {
        emscripten_sleep(WAIT_STEP_MS);
    }
    return true;
}

const char* display_error() {
    return error_text;
}

int page_address_query(char* text, int capacity) {
    if (capacity <= 0) {
        return 0;
    }
    text[0] = '\0';
    return canvas_query(text, capacity);
}

void page_say(const char* line) {
    canvas_define_say();
    canvas_say(line);
}

// The address's ?scale= and the page's choice of scale share one range.
static_assert(PAGE_MAX_SCALE == CANVAS_MAX_SCALE);

void page_fix_scale(int fixed) {
    fixed_scale = fixed;
}

void page_show_world(std::uint32_t tick, bool to_address) {
    char title[64];
    std::snprintf(title, sizeof title, "mirn \u2014 world %u", static_cast<unsigned>(tick));
    canvas_show_world(tick, to_address ? 1 : 0, title);
}
