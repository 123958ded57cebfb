// The X side of an end-to-end run: a private virtual screen, screenshots of it and synthetic
// input, all through the standard X utilities (Xvfb, xwd, xdotool) run as child processes.
//
// The screen is 640 x 480 at 24 bits, with no TCP listener, on the first free display number
// (Xvfb chooses it and reports it back). Every call takes a deadline and fails instead of waiting
// past it; errors are one line of text.
#pragma once

#include "tests/e2e/child_process.h"
#include "tests/e2e/xwd_image.h"

#include <string>
#include <vector>

inline constexpr int SCREEN_WIDTH = 640;  // pixels across the virtual screen
inline constexpr int SCREEN_HEIGHT = 480; // pixels down the virtual screen

// A running virtual screen.
struct XServer {
    pid_t pid = -1;
    std::string display; // ":N", for DISPLAY
};

// Starts Xvfb, its messages appended to log_path; false with *error set when it does not report
// a display before the deadline.
bool start_xvfb(const std::string& log_path, Clock::time_point deadline, XServer* server,
                std::string* error);

// The whole screen as an RGB image.
bool take_screenshot(const XServer& server, Clock::time_point deadline, RgbImage* image,
                     std::string* error);

// Runs xdotool with args on the server's display.
bool xdotool(const XServer& server, const std::vector<std::string>& args,
             Clock::time_point deadline, std::string* error);

// The pointer's screen position.
bool pointer_position(const XServer& server, Clock::time_point deadline, int* x, int* y,
                      std::string* error);
