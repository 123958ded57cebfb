// What the parts of the Win32 layer share: the display as the layer sees it, the fault switch and
// failure text, the window table (user32) and the context bookkeeping (gdi32). Not for the shell.
#pragma once

#include "win32_layer/layer_control.h"

#include <windows.h>

// Opens the display on first use; false when it cannot be opened (the reason stays in
// display_error). The screen size is known from then on.
bool layer_display_ready();

// Screen size in pixels; 0 x 0 until the display is open.
int layer_screen_width();
int layer_screen_height();

// Closes the display if it is open.
void layer_display_close();

// True when a test has switched `call` to fail.
bool layer_fault_injected(Win32Fault call);

// Records one line "what: why" as the reason of the latest failing creation call.
void layer_record_failure(const char* what, const char* why);

// Clears the failure text, the fault switch and the fixed clock.
void layer_reset_common();

// Lets GetTickCount follow the system clock again.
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
// queued, merged into one still waiting at the end of the input queue.
void user32_pointer_moved(int x, int y);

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
