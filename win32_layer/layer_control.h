// What the Win32 layer offers beyond the calls in include/windows.h: the messages and calls it
// makes for itself, a start-up code's needs (release everything at exit, the reason a start-up
// call failed, the screen's scale, hooks that watch the window's input) and the controls that
// tests use (faults, live-object counts, fixed clocks).
#pragma once

#include "common/exit_codes.h"

#include <windows.h>

#include <cstdint>
#include <string>

inline constexpr UINT WM_CLOSE = 0x0010;   // asked to close; DefWindowProcA destroys the window
inline constexpr UINT WM_QUIT = 0x0012;    // ends the message loop; wParam is the exit code
inline constexpr UINT WM_KEYDOWN = 0x0100; // wParam: key code (display.h), lParam: KEY_MOD_* bits
inline constexpr UINT WM_KEYUP = 0x0101;   // as WM_KEYDOWN

// WM_QUIT's code when the display says no more input will come (a headless script ran out, or
// the real display was lost) is QUIT_INPUT_ENDED (common/exit_codes.h).

// Destroys a window: sends WM_DESTROY, releases the contexts still held on it.
BOOL WINAPI DestroyWindow(HWND window);

// The calls a test can make fail, one at a time.
enum class Win32Fault : std::uint8_t {
    none,
    register_class,       // RegisterClassA returns 0
    create_window,        // CreateWindowExA returns null
    get_dc,               // GetDC returns null
    create_compatible_dc, // CreateCompatibleDC returns null
    create_dib_section,   // CreateDIBSection returns null
    select_object,        // SelectObject returns null
    create_solid_brush,   // CreateSolidBrush returns null
};

// Objects the program holds right now.
struct Win32LiveObjects {
    int windows;
    int contexts; // window, paint and memory contexts
    int bitmaps;
    int brushes;
};

// Releases everything (windows, contexts, objects, classes, queued messages), closes the display
// and clears faults and the fixed clock: the layer as at process start. No message is sent.
void win32_layer_reset();

// Makes one call fail from now on, until win32_layer_reset or Win32Fault::none.
void win32_inject_fault(Win32Fault fault);

// Counts of objects created and not yet released.
Win32LiveObjects win32_live_objects();

// One line on why the last failing creation call failed, or "" when none has failed.
const char* win32_last_failure();

// Names the program's window for the window system (its title), now and for a window created
// later: the shell creates it with an empty one.
void win32_set_window_title(const char* title);

// From now on GetTickCount returns `tick`, so a run grows a known world.
void win32_fix_tick_count(std::uint32_t tick);

// From now on the layer's steady millisecond clock (the times of a recorded flight) reads `ms`.
void win32_fix_clock(std::uint64_t ms);

// The system's clocks the layer reads: since boot, suspended time included (GetTickCount), and
// a steady one (the layer's own clock).
enum class Win32Clock : std::uint8_t { since_boot, steady };

// One reading of a clock, as the system gives it: whole seconds and the nanoseconds past them.
struct Win32ClockReading {
    std::uint64_t seconds;
    std::uint32_t nanoseconds; // 0..999,999,999
};

using Win32ClockSource = Win32ClockReading (*)(Win32Clock clock);

// From now on every reading of the system's clocks comes from `source` (null: the system). Unlike
// the fixed values above it stays through win32_layer_reset: a test program sets it once, so no
// test reads the real clocks.
void win32_set_clock_source(Win32ClockSource source);

inline constexpr int WIN32_MAX_SCREEN_SCALE = 16;
// win32_set_screen_scale: the largest scale 1..WIN32_MAX_SCREEN_SCALE whose screen still holds the
// least screen (1 when none does), chosen when the display opens and again whenever its size
// changes.
inline constexpr int WIN32_AUTOMATIC_SCALE = -1;

// What the program needs of its screen, in screen pixels: the least screen it runs on as
// designed, and the view it draws centred in it (common/view_placement.h), which stays where a
// fresh start would draw it when the display's size changes.
struct Win32ScreenNeeds {
    int least_width;
    int least_height;
    int view_width;
    int view_height;
};

// Before the display opens: present it to the program as a screen of (display size / scale)
// pixels, every screen pixel an N x N block of display pixels (win32_layer/screen_scale.cpp
// says how), at a fixed scale 1..WIN32_MAX_SCREEN_SCALE or WIN32_AUTOMATIC_SCALE. A fixed scale
// above 1 whose screen would be smaller than the least screen is refused when the display opens
// (win32_scale_refusal says why). False, and nothing changes, for any other scale or once the
// display is open.
bool win32_set_screen_scale(int scale, const Win32ScreenNeeds& needs);

// One line on why the display was refused at the chosen scale, or "" when it was not: "a W x H
// display divided by N is w x h, smaller than LW x LH; the largest scale here is K". Each program
// puts its own name for the setting before it.
const char* win32_scale_refusal();

// Display pixels a program keeps clear around its view for what it shows there itself (a web
// page's line, links and button): bands above and below the view, across the display, or else
// columns on both sides of it, down the display.
struct Win32ViewRoom {
    int above;  // a band this high above the view...
    int below;  // ...and this high below it
    int beside; // or a column this wide on each side
};

// Which room a view leaves clear.
enum class Win32RoomLeft : std::uint8_t {
    none,    // neither
    bands,   // the bands above and below (preferred when both are clear)
    columns, // the columns beside it
};

// The view on a display as the layer places it at the scale it uses there.
struct Win32ViewPlace {
    int scale;      // 1..WIN32_MAX_SCREEN_SCALE
    int view_x;     // the view's top-left display pixel, where a fresh start draws it (negative
    int view_y;     // where a fixed scale leaves less than the view: cut off on both sides)
    int view_width; // the view's display pixels: its pixels times the scale
    int view_height;
    bool holds_least; // the screen at that scale holds the least screen
    bool refused;     // the scale is fixed above 1 and the screen would be less than the least
                      // screen: refused when the display opens, the view cut after a change
    int largest;      // the largest scale whose screen holds the least screen on that display
    Win32RoomLeft room_left;
};

// What a program that shows things of its own around the view gives the layer; each may be null.
struct Win32ViewHooks {
    // The room to keep clear around the view on a display of width x height display pixels.
    Win32ViewRoom (*room)(int display_width, int display_height);
    // The screen was placed on a display of width x height (when it opened, and after every
    // change of its size): where the view is now; or a fixed scale was refused on the display
    // that opened (holds_least false), and nothing is placed.
    void (*placed)(int display_width, int display_height, const Win32ViewPlace& place);
};

// From now on until win32_layer_reset: an automatic scale is the largest whose screen holds the
// least screen and whose view leaves the room clear, or, where no scale leaves it, the largest
// that holds the least screen; and the program hears where the view is placed.
void win32_set_view_hooks(const Win32ViewHooks& hooks);

// Where the view lands on a display of width x height (1 x 1 or more) at the scale set, as a
// fresh start there would draw it, with the scale an automatic choice takes there; needs no
// display.
Win32ViewPlace win32_view_place(int display_width, int display_height);

// What a program that watches the window's input (the Linux program's flight recorder) is told.
// Every hook may be null; the layer holds none until a program installs them.
struct Win32MessageHooks {
    // The program asked for the pointer at (x, y), before any clamping to the screen: the position
    // later moves are measured from.
    void (*pointer_request)(int x, int y);
    // A message is about to reach its window procedure.
    void (*dispatch)(const MSG& message);
    // The layer is being reset (win32_layer_reset): whatever the watcher holds must go, unwritten.
    void (*reset)();
};

// The position the program last asked the pointer to go to (SetCursorPos, before clamping), into
// *x and *y: what a watcher installed mid-run measures moves from; false when it has not asked.
bool win32_pointer_request(int* x, int* y);

// From now on the layer calls `hooks` (all null: none). Stays through win32_layer_reset, which
// calls the reset hook and then forgets them.
void win32_set_message_hooks(const Win32MessageHooks& hooks);

// A timed source of pointer moves (the Linux program's played flight and its autopilot): each
// move reaches the window as a hand's does, a WM_MOUSEMOVE, at its time. A move is an offset from
// the position the program last asked the pointer to go to (SetCursorPos, before clamping), so it
// lands where a hand's move by as much would, also past the screen's edge.
struct Win32TimedMove {
    std::int32_t dx;     // screen pixels to the right
    std::int32_t dy;     // screen pixels down
    std::uint64_t at_ms; // when it is due: milliseconds of the steady clock since the source began
};

// The source's clock begins when the program first looks for a message with its window up (its
// first view is on the screen). Moves come in time order; the moves due by the time the program
// looks again are added up into one WM_MOUSEMOVE, so a slow frame leaves no backlog and the view
// is the one after every move due. Until a move is due the wait for input lasts at most until
// then. A real pointer move (one the display reports, not the echo of SetCursorPos) ends the
// source: the hand steers from there.
struct Win32TimedMoves {
    // The next move into *move; false when there are no more (the source then ends).
    bool (*next)(Win32TimedMove* move);
    // A real pointer move ended the source (may be null).
    void (*taken_over)();
};

// From now on the layer takes moves from `source` (next null: none). Stays through
// win32_layer_reset, which forgets it.
void win32_set_timed_moves(const Win32TimedMoves& source);

// Before the display opens: show in the window another program gives (`id`, the window system's:
// a screensaver's window) rather than full screen; the display is that window (display.h's
// display_use_window). False where the display driver has no such windows, or once it is open.
bool win32_show_in_window(std::uint64_t id);

// True while a timed source is installed and has not ended (run out, or taken over by a hand).
bool win32_timed_moves_active();

// Milliseconds of the layer's steady clock (never set back), or the value of win32_fix_clock.
std::uint64_t win32_steady_ms();

// The screen's scale: once the display is open the one in use, 1..WIN32_MAX_SCREEN_SCALE; before,
// the one set by win32_set_screen_scale (WIN32_AUTOMATIC_SCALE when automatic).
int win32_screen_scale();

// The scale the screen was made at when the display opened, 1..WIN32_MAX_SCREEN_SCALE, even after
// an automatic scale was chosen again for a display of another size; 0 until the display opens.
int win32_screen_made_scale();

// The screen's size in screen pixels, 0 x 0 until the display is open (then fixed for the run,
// whatever the display does); unlike GetSystemMetrics it never opens the display.
void win32_screen_size(int* width, int* height);
