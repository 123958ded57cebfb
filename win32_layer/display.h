// The display driver under the Win32 layer: one display, one full-screen window on it, a pointer
// and a keyboard. A driver only moves pixels and events: it reports the display's size and its
// changes, and the input as it comes, and shows the pixels it is given. Every object, every clip,
// every message, the scale, the screen's place on the display and the program's pointer are the
// layer's business (win32_layer/screen_scale.cpp is the one place of the scale and the pointer).
// Three drivers provide exactly these entry points, each in a folder of its own under drivers/:
// sdl/display_sdl.cpp (the real display, through SDL2), headless/display_headless.cpp (memory,
// for tests) and canvas/display_canvas.cpp (the web page's canvas).
//
// To add a driver, start from drivers/template/display_template.cpp, which states each entry
// point's contract and what a driver must never do: copy it to drivers/NAME/display_NAME.cpp,
// define every function below there (and nothing the layer calls besides), with a
// CMakeLists.txt that adds the library mirn_display_NAME and an add_subdirectory for it in
// win32_layer/CMakeLists.txt; a program links mirn_win32 and then exactly one mirn_display_*
// library. What only that driver needs stays in its folder; nothing outside it includes the
// driver's headers.
//
// Coordinates and sizes are display pixels: the driver's own device pixels, the whole display
// from its top-left corner (for a web page, the window's device pixels). Every rectangle the layer
// hands over lies inside the display as last reported.
// Key codes: a printable key gives its unshifted character (letters in lower case); Escape 0x1B,
// Return 0x0D, Backspace 0x08, Tab 0x09, Delete 0x7F; every other key has KEY_SCANCODE_BIT set.
#pragma once

#include <cstdint>

// What happened on the display, in the order it happened.
enum class DisplayEventKind : std::uint8_t {
    motion,   // the pointer is now at (x, y), wherever the driver found it
    movement, // the captured pointer moved by (x, y), whole display pixels (fractions carried on)
    key_down, // key pressed (or repeated while held), with the modifiers then held
    key_up,   // key released
    expose,   // the window's pixels were lost and must be drawn again
    resize,   // the display is now x by y (each 1 or more); what it showed need not stay
    close,    // the user or the window manager asks to close the window
};

struct DisplayEvent {
    DisplayEventKind kind;
    std::int32_t x; // motion: pointer position; movement: the step; resize: the new size
    std::int32_t y;
    std::uint32_t key;       // key_down, key_up: key code as above
    std::uint32_t modifiers; // key_down, key_up: KEY_MOD_* bits
};

inline constexpr std::uint32_t KEY_SCANCODE_BIT = 0x40000000u; // keys without a character code
inline constexpr std::uint32_t KEY_BACKSPACE = 0x08;
inline constexpr std::uint32_t KEY_TAB = 0x09;
inline constexpr std::uint32_t KEY_RETURN = 0x0D;
inline constexpr std::uint32_t KEY_ESCAPE = 0x1B;
inline constexpr std::uint32_t KEY_DELETE = 0x7F;
inline constexpr std::uint32_t KEY_F1 = KEY_SCANCODE_BIT | 0x3A;
inline constexpr std::uint32_t KEY_F12 = KEY_SCANCODE_BIT | 0x45;
inline constexpr std::uint32_t KEY_RIGHT = KEY_SCANCODE_BIT | 0x4F;
inline constexpr std::uint32_t KEY_LEFT = KEY_SCANCODE_BIT | 0x50;
inline constexpr std::uint32_t KEY_DOWN = KEY_SCANCODE_BIT | 0x51;
inline constexpr std::uint32_t KEY_UP = KEY_SCANCODE_BIT | 0x52;
inline constexpr std::uint32_t KEY_KP_DIVIDE = KEY_SCANCODE_BIT | 0x54;
inline constexpr std::uint32_t KEY_KP_MULTIPLY = KEY_SCANCODE_BIT | 0x55;
inline constexpr std::uint32_t KEY_KP_MINUS = KEY_SCANCODE_BIT | 0x56;
inline constexpr std::uint32_t KEY_KP_PLUS = KEY_SCANCODE_BIT | 0x57;
inline constexpr std::uint32_t KEY_KP_ENTER = KEY_SCANCODE_BIT | 0x58;
inline constexpr std::uint32_t KEY_KP_1 = KEY_SCANCODE_BIT | 0x59; // KP_1..KP_9 in order
inline constexpr std::uint32_t KEY_KP_9 = KEY_SCANCODE_BIT | 0x61;
inline constexpr std::uint32_t KEY_KP_0 = KEY_SCANCODE_BIT | 0x62;
inline constexpr std::uint32_t KEY_KP_PERIOD = KEY_SCANCODE_BIT | 0x63;
inline constexpr std::uint32_t KEY_LCTRL = KEY_SCANCODE_BIT | 0xE0;
inline constexpr std::uint32_t KEY_LSHIFT = KEY_SCANCODE_BIT | 0xE1;
inline constexpr std::uint32_t KEY_LALT = KEY_SCANCODE_BIT | 0xE2;
inline constexpr std::uint32_t KEY_RSHIFT = KEY_SCANCODE_BIT | 0xE5;

inline constexpr std::uint32_t KEY_MOD_SHIFT = 0x01; // either Shift held
inline constexpr std::uint32_t KEY_MOD_CTRL = 0x02;  // either Control held
inline constexpr std::uint32_t KEY_MOD_ALT = 0x04;   // either Alt held
inline constexpr std::uint32_t KEY_MOD_CAPS = 0x08;  // Caps Lock on
inline constexpr std::uint32_t KEY_MOD_NUM = 0x10;   // Num Lock on

// Opens the display and gives its whole size (1 x 1 or more); false (reason in display_error)
// when there is none. Opening an open display only gives the size again.
bool display_open(int* width, int* height);

// Before display_open: show in a window another program gives (`id` as the window system names
// it: a screensaver's) instead of a window of the driver's own. The display is then that window,
// its size and each change of it; the driver never moves the pointer, names or covers the
// window, nor takes input from it; the window's going away is a close event. False, and nothing
// changes, where the driver has no such windows or the display is open.
bool display_use_window(std::uint64_t id);

// Closes the window and the display; the driver is as before display_open.
void display_close();

// Shows the window covering the whole display (full screen as the desktop has it); false (reason
// in display_error).
bool display_create_window();

// Removes the window from the screen.
void display_destroy_window();

// Names the window for the window system (task switchers show it), now and for a window created
// later; up to 255 bytes are kept.
void display_set_title(const char* title);

// Shows or hides the pointer over the window.
void display_show_cursor(bool visible);

// The program put its pointer at (x, y), inside the display: a driver whose pointer can be moved
// moves it there (so that it stays where later motion is measured from); another one ignores it.
void display_warp_pointer(int x, int y);

// Fills a rectangle inside the display with 0x00RRGGBB and shows it.
void display_fill(int x, int y, int width, int height, std::uint32_t rgb);

// Copies 24-bit pixels (blue, green, red) to a rectangle inside the display and shows them, one
// source pixel on one display pixel; pixels points at the rectangle's top-left source pixel, rows
// are stride bytes apart.
void display_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                  std::intptr_t stride);

// The next event that has already happened, without waiting; false when there is none.
bool display_poll(DisplayEvent* event);

// How a wait for the next event ended.
enum class DisplayWaited : std::uint8_t {
    event,     // *event is the next event
    timed_out, // nothing came within the time given
    ended,     // no more input will ever come (reason in display_error)
};

inline constexpr int DISPLAY_WAIT_FOREVER = -1; // display_wait's time: no limit

// The next event, waiting for one at most timeout_ms milliseconds (0 or more: the layer has a
// move due then), or as long as it takes with DISPLAY_WAIT_FOREVER.
DisplayWaited display_wait(DisplayEvent* event, int timeout_ms);

// Why the last display_open, display_create_window or display_wait failed.
const char* display_error();
