// What the Win32 layer offers beyond the calls in include/windows.h: the messages and calls it
// makes for itself, the start-up code's needs (release everything at exit, the reason a start-up
// call failed) and the controls that tests use (faults, live-object counts, a fixed clock).
#pragma once

#include <windows.h>

#include <cstdint>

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
    create_compatible_dc, // CreateCompatibleDC returns null
    create_dib_section,   // CreateDIBSection returns null
    select_object,        // SelectObject returns null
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

// From now on GetTickCount returns `tick`, so a test grows a known world.
void win32_fix_tick_count(std::uint32_t tick);
