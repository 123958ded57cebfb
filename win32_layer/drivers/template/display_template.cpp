// Where a new display driver starts: every entry point of display.h, each with its contract in one
// line, stubbed so that it builds and links against the layer (tests/win32_layer/drivers/template/
// runs the program over it). Copy this file to drivers/NAME/display_NAME.cpp and fill it in; as it
// is, the display never opens and the program ends at start-up, naming this driver.
//
// What a driver reports, and in which units:
//   - Sizes and positions in its own device pixels: the whole display (or window) from its
//     top-left corner, unscaled. display_open gives the whole size; a resize event gives each
//     change of it (a window resized, zoomed, made fullscreen, a screen turned), and only a change.
//   - The pointer either as positions (motion: where a pointer the driver cannot capture is) or as
//     movements (movement: how far a captured pointer moved, in whole device pixels). A driver that
//     measures fractions of a pixel carries them on to the next movement itself.
//   - Keys as display.h's key codes, with the KEY_MOD_* bits held.
//   - expose when the window's pixels were lost, close when the user asks to close it.
//   - Events in the order they happened; display_poll never waits, display_wait waits until one
//     comes or its time runs out, and ends only when no input will ever come again.
//
// What a driver must never do:
//   - hold the program's pointer, clamp it to the program's screen or turn movements into
//     positions: the layer keeps the pointer (win32_layer/screen_scale.cpp);
//   - scale, enlarge, place or clip against the program's screen: it knows only the display, and
//     every rectangle the layer hands over already lies inside it;
//   - send Win32 messages, keep windows, contexts or objects, or call into the layer or the
//   program:
//     it only moves pixels and events;
//   - include anything from the program's start-ups (linux_program/, web/) or its shell.
//
// What only the driver needs (its own headers, libraries and scripts) stays in its folder.
#include "win32_layer/display.h"

namespace {

const char NOT_WRITTEN[] = "the template display driver shows nothing: copy it and fill it in";

} // namespace

// Opens the display, gives its whole size in device pixels (1 x 1 or more); false when there is
// none, the reason in display_error. Opening an open display gives the size again.
bool display_open(int*, int*) {
    return false;
}

// Before display_open: show in the window another program gives (a screensaver's window, by the
// window system's id); false where the driver has no such windows.
bool display_use_window(std::uint64_t) {
    return false;
}

// Closes the window and the display: the driver is as before display_open.
void display_close() {}

// Shows one borderless window covering the whole display; false, the reason in display_error.
bool display_create_window() {
    return false;
}

// Removes the window from the display.
void display_destroy_window() {}

// Names the window for the window system, now and for a window created later (255 bytes kept).
void display_set_title(const char*) {}

// Shows or hides the pointer over the window.
void display_show_cursor(bool) {}

// The program put its pointer at (x, y) inside the display: move a pointer that can be moved there
// (later motion is measured from it); otherwise ignore it, never report it back as a movement.
void display_warp_pointer(int, int) {}

// Fills a rectangle inside the display with 0x00RRGGBB and shows it at once (or when the program
// next waits for input, as a page shows its frame).
void display_fill(int, int, int, int, std::uint32_t) {}

// Copies blue, green, red pixels (rows stride bytes apart, negative for rows running upward) to a
// rectangle inside the display, one source pixel on one device pixel, and shows them.
void display_copy(int, int, int, int, const std::uint8_t*, std::intptr_t) {}

// The next event that has already happened, without waiting; false when there is none.
bool display_poll(DisplayEvent*) {
    return false;
}

// The next event, waiting for one at most timeout_ms milliseconds (DISPLAY_WAIT_FOREVER: no
// limit): timed_out when none came in that time, so the layer can deliver a move then due; ended
// when no more input will ever come (the reason in display_error), and the program then ends.
DisplayWaited display_wait(DisplayEvent*, int) {
    return DisplayWaited::ended;
}

// Why the last display_open, display_create_window or display_wait failed: one line.
const char* display_error() {
    return NOT_WRITTEN;
}
