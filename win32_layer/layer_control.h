// What the Win32 layer offers beyond the calls in include/windows.h: the messages and calls it
// makes for itself, the start-up code's needs (release everything at exit, the reason a start-up
// call failed, the screen's scale, recording the flight) and the controls that tests use (faults,
// live-object counts, fixed clocks).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

inline constexpr UINT WM_CLOSE = 0x0010;   // asked to close; DefWindowProcA destroys the window
inline constexpr UINT WM_QUIT = 0x0012;    // ends the message loop; wParam is the exit code
inline constexpr UINT WM_KEYDOWN = 0x0100; // wParam: key code (display.h), lParam: KEY_MOD_* bits
inline constexpr UINT WM_KEYUP = 0x0101;   // as WM_KEYDOWN

// WM_QUIT's code when the display says no more input will come (a headless script ran out, or
// the real display was lost); distinct from a normal end (0) and a failed start-up (1).
inline constexpr int QUIT_INPUT_ENDED = 2;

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

inline constexpr int WIN32_MAX_SCREEN_SCALE = 8;

// Before the display opens: present it to the program as a screen of (display size / scale)
// pixels, every screen pixel an N x N block of display pixels, pointer positions divided and
// warps multiplied. At a scale above 1, a display whose screen would be smaller than
// least_width x least_height is refused when it opens (win32_scale_refusal says why). False, and
// nothing changes, for a scale outside 1..WIN32_MAX_SCREEN_SCALE or once the display is open.
bool win32_set_screen_scale(int scale, int least_width, int least_height);

// One line on why the display was refused at the chosen scale, or "" when it was not.
const char* win32_scale_refusal();

// Starts recording the flight into `path`: creates the temporary file beside it at once, so a
// path that cannot be written is known before the program runs; false with *error (one line
// "cannot write PATH: reason") when it cannot. The flight's clock starts now; `tick` is the
// world's tick, which GetTickCount must give the program (win32_fix_tick_count).
bool win32_start_recording(const std::string& path, std::uint32_t tick, std::string* error);

// The temporary file of the recording in progress, or "" when none is: what an interrupted
// program must remove. Stays valid until the recording ends.
const char* win32_recording_temporary();

// Ends the recording. With keep, writes the end line and renames the flight into place (false
// with *error when that fails, and nothing is left); without, removes the temporary file. True
// when no recording was in progress.
bool win32_finish_recording(bool keep, std::string* error);
