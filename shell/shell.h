// The application shell: the process entry, the full-screen window, the frame surface the
// renderer draws into, presentation of the frame in the centre of the screen, and steering by
// mouse. Everything here is platform state in static storage for the whole run, next to
// world_state; the calls are Win32 (the platform's own on Windows, win32_layer/ elsewhere).
//
// Screen coordinates are pixels from the top-left corner; the window covers the screen from
// (0, 0), so window coordinates equal screen coordinates. Mouse positions arrive packed as
// x in the low 16 bits and y in the high 16 bits of lParam.
#pragma once

#include "common/exit_codes.h"
#include "world/world_state.h"

#include <windows.h>

#include <cstdint>

inline constexpr POINT CURSOR_HOME = {200, 200}; // where the pointer is put back after every move
// CURSOR_HOME packed as a mouse message's lParam: x in the low 16 bits, y in the high 16 bits.
inline constexpr std::uint32_t CURSOR_HOME_PARAM =
    static_cast<std::uint32_t>(CURSOR_HOME.y) << 16 | static_cast<std::uint32_t>(CURSOR_HOME.x);
static_assert(CURSOR_HOME_PARAM == 0x00C800C8u);
// The least screen the program can run on as designed: it holds the view and the pointer's home.
// On a screen 200 rows high the home row lies off the screen, the pointer is held one row short,
// and every return home would itself steer one step.
inline constexpr int LEAST_SCREEN_WIDTH =
    FRAME_WIDTH > CURSOR_HOME.x + 1 ? FRAME_WIDTH : CURSOR_HOME.x + 1;
inline constexpr int LEAST_SCREEN_HEIGHT =
    FRAME_HEIGHT > CURSOR_HOME.y + 1 ? FRAME_HEIGHT : CURSOR_HOME.y + 1;
inline constexpr int BLACKOUT_MARGIN = 10; // the start-up black-out stops this short of the edges
inline constexpr int FRAME_PIXELS_PER_METRE = 1000; // the frame surface's nominal resolution

extern HINSTANCE instance;            // the module instance WinMain received
extern int screen_width;              // SM_CXSCREEN, read once at start-up
extern int screen_height;             // SM_CYSCREEN, read once at start-up
extern std::uint32_t start_tick;      // GetTickCount at start-up: the tick the world grew from
extern HWND main_window;              // the borderless window covering the screen
extern HDC window_dc;                 // the window's context, held for the whole run
extern HDC memory_dc;                 // memory context holding the frame surface
extern HBITMAP frame_bitmap;          // the frame surface; its pixels are world_state.frame
extern HBRUSH black_brush;            // solid colour 0
extern BITMAPINFOHEADER frame_header; // 256 x 200, 24 bits, top row first: the Frame layout

// Runs the program: start-up, message loop, shut-down. Returns WM_QUIT's code: EXIT_NORMAL after a
// character key or the window's destruction, or (on our layer) QUIT_INPUT_ENDED when the display
// says no more input will come; or STARTUP_FAILED at once when the window, the contexts, the
// frame surface or the brush cannot be made. The codes are in common/exit_codes.h.
int WINAPI WinMain(HINSTANCE module_instance, HINSTANCE previous_instance, LPSTR command_tail,
                   int show_command);

// The window's messages: quit on a character or on destruction, repaint, steer on mouse moves.
LRESULT CALLBACK view_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Renders a frame from the current camera and presents it.
void refresh_view();

// Copies the frame surface, unscaled, to the centre of the screen through window_dc.
void present_frame();

// The same copy through any context on the window: window_dc, or a paint context.
void copy_frame_to(HDC target);
