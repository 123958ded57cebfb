// The X side of an end-to-end run: a private virtual screen, screenshots of it, synthetic input
// and the pointer's state, through the standard X utilities (Xvfb, xwd, xdotool) and short-lived
// queries of the server (Xlib and XFixes), each in a child process with a deadline.
//
// The screen is 640 x 480 at 24 bits unless a run asks for another size, with no TCP listener,
// on the first free display number (Xvfb chooses it and reports it back). Every call takes a
// deadline and fails instead of waiting past it; errors are one line of text.
#pragma once

#include "harness/child_process.h"
#include "tools/xwd_image.h"

#include <string>
#include <vector>

inline constexpr int SCREEN_WIDTH = 640;  // pixels across the usual virtual screen
inline constexpr int SCREEN_HEIGHT = 480; // pixels down the usual virtual screen

// A running virtual screen.
struct XServer {
    pid_t pid = -1;
    std::string display; // ":N", for DISPLAY
    int width = SCREEN_WIDTH;
    int height = SCREEN_HEIGHT;
};

// Starts Xvfb with a width x height screen, its messages appended to log_path; false with *error
// set when it does not report a display before the deadline.
bool start_xvfb(const std::string& log_path, Clock::time_point deadline, XServer* server,
                std::string* error, int width = SCREEN_WIDTH, int height = SCREEN_HEIGHT);

// The whole screen as an RGB image, which must have the server's size.
bool take_screenshot(const XServer& server, Clock::time_point deadline, RgbImage* image,
                     std::string* error);

// Runs xdotool with args on the server's display.
bool xdotool(const XServer& server, const std::vector<std::string>& args,
             Clock::time_point deadline, std::string* error);

// Where the pointer is and what the server shows for it.
struct PointerState {
    int x; // screen position
    int y;
    int cursor_width; // the current cursor image, as the server draws it
    int cursor_height;
    int visible_pixels; // pixels of that image that are not fully transparent: 0 when hidden
};

// The pointer's position and its current cursor image (XFixes).
bool query_pointer(const XServer& server, Clock::time_point deadline, PointerState* state,
                   std::string* error);

// Asks the top-level window titled `title` to close, as a window manager does when its close
// button is pressed (a WM_DELETE_WINDOW message). *found says whether such a window was there;
// false with *error set when the query itself failed.
bool ask_window_to_close(const XServer& server, const std::string& title,
                         Clock::time_point deadline, bool* found, std::string* error);
