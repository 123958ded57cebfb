// What the parts of the Win32 layer share: the display's opening, the screen made of it (its
// scale, its place on the display, the program's pointer), the fault switch and failure text, the
// window table (user32), the context bookkeeping (gdi32) and the installed message hooks. Not for
// the shell.
//
// Two kinds of coordinates: screen pixels, which every Win32 call and message uses, and display
// pixels, which only the display driver sees. screen_scale.cpp is the one place that converts
// between them: it chooses the scale, places the screen on the display, enlarges every draw and
// keeps the program's pointer; no driver does any of that.
#pragma once

#include "win32_layer/layer_control.h"

#include <windows.h>

// Opens the display on first use; false when it cannot be opened (the reason in
// layer_display_error). A failed open is not tried again until the layer is reset. A display on
// which the fixed scale would leave less than the least screen is refused and closed, for good.
// The screen size is known from then on.
bool layer_display_ready();

// Why the display could not be opened: the driver's reason, kept from the failed open, or the
// refusal of the scale.
const char* layer_display_error();

// Makes the screen for a display of display_width x display_height just opened, at the scale set
// (win32_set_screen_scale); false, the refusal kept (screen_refusal), when a fixed scale leaves
// less than the least screen.
bool screen_make(int display_width, int display_height);

// The display has closed: no screen (0 x 0) until the next screen_make.
void screen_forget();

// Why the display was refused at the chosen scale, or "".
const char* screen_refusal();

// Screen size in screen pixels, fixed from the display's opening (0 x 0 before and after).
int layer_screen_width();
int layer_screen_height();

// The display is now width x height: chooses an automatic scale again, places the screen so that
// its view lands where a fresh start would draw it, puts the pointer on its screen pixel's corner
// and paints the display black. True when that changed anything (the window must be repainted);
// false for the size it had, a size of 0 or no screen.
bool screen_follow_display(int width, int height);

// Draw on the display, in screen pixels, each screen pixel as an N x N block, cut to the display.
// On a display made for the screen, a fill that reaches its right or bottom edge reaches on over
// the display pixels the division left over. Rectangles lie inside the screen.
void screen_fill(int x, int y, int width, int height, std::uint32_t rgb);
void screen_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                 std::intptr_t stride);

// The pointer is at display pixel (display_x, display_y): the screen pixel that is, into *x, *y.
void screen_pointer_at(int display_x, int display_y, int* x, int* y);

// The captured pointer moved by (dx, dy) display pixels: the screen pixel it is on now, kept inside
// the screen, into *x, *y.
void screen_pointer_by(int dx, int dy, int* x, int* y);

// Puts the pointer on screen pixel (x, y), inside the screen, its travel inside a screen pixel
// kept, and the display's pointer on that pixel's top-left display pixel.
void screen_pointer_put(int x, int y);

// Forgets the screen, the scale set and the refusal, and frees the enlargement buffer.
void screen_scale_reset();

// The hooks a program installed with win32_set_message_hooks; each may be null.
extern Win32MessageHooks layer_message_hooks;

// Closes the display if it is open.
void layer_display_close();

// True when a test has switched `call` to fail.
bool layer_fault_injected(Win32Fault call);

// Records one line "what: why" as the reason of the latest failing creation call.
void layer_record_failure(const char* what, const char* why);

// Clears the failure text, the fault switch, the screen and its scale, the recording and the
// fixed clocks.
void layer_reset_common();

// Lets GetTickCount and win32_steady_ms follow the system clocks again.
void kernel32_reset();

// The window's rectangle on the screen; for a null window the whole screen. False when the
// window is not a live window.
bool user32_window_rect(HWND window, RECT* rect);

// Number of live windows.
int user32_live_windows();

// The live window's procedure; the window must be live.
WNDPROC user32_procedure_of(HWND window);

// The live window, which receives all input, or null.
HWND user32_input_window();

// Marks the window as needing WM_PAINT, or clears the mark.
void user32_set_needs_paint(HWND window, bool needs_paint);

// True when the window is live and has a WM_PAINT pending.
bool user32_needs_paint(HWND window);

// The pointer is now at (x, y): when that is a change, a WM_MOUSEMOVE for the input window is
// queued, merged into one still waiting at the end of the input queue; true when it was a change.
bool user32_pointer_moved(int x, int y);

// Where the program last asked the pointer to go (SetCursorPos, before clamping) into *x, *y;
// false when it has not asked since the layer was reset.
bool user32_pointer_request(int* x, int* y);

// True while ShowCursor's display count is 0 or more.
bool user32_cursor_shown();

// Forget queued messages, the quit request and the pointer position.
void user32_reset_messages();

// Forget the cursor's display count.
void user32_reset_cursor();

// The character a key press produces (key code and KEY_MOD_* bits as in display.h), as with a
// US keyboard; -1 when it produces none.
int key_character(std::uint32_t key, std::uint32_t modifiers);

// Forgets every window, class, message and pointer state, without sending anything.
void user32_reset();

// A new context drawing on the window (the screen for null); null when none is free or the
// window is not live. A paint context is counted apart so that only EndPaint releases it.
HDC gdi32_open_window_context(HWND window, bool paint);

// Releases a context opened by gdi32_open_window_context for the same window and kind.
bool gdi32_close_window_context(HWND window, HDC context, bool paint);

// Releases every context still open on the window.
void gdi32_close_contexts_of(HWND window);

// Live contexts, bitmaps and brushes, into `live`.
void gdi32_count_live(Win32LiveObjects* live);

// Frees every context and object.
void gdi32_reset();
