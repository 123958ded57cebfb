// The screensaver's command line, as Windows gives it: "/s" to run full screen, "/p HWND" to draw
// a preview inside the window HWND, "/c" (or nothing at all) for the settings. The letter may be
// upper or lower case and come after '/' or '-'; a window's number is decimal, given as the next
// argument or after a colon ("/p:1234", "/c:1234"). Plain data and no platform header, so that
// the forms are tested on every build.
#pragma once

#include <cstdint>

enum class ScreensaverMode {
    full_screen, // /s
    preview,     // /p HWND
    settings,    // /c, /c:HWND, or no argument
    refused,     // anything else: an unknown argument, a missing or bad window number
};

struct ScreensaverStart {
    ScreensaverMode mode;
    std::uint32_t window; // the preview's parent or the settings box's owner; 0: none given
};

// Reads the arguments after the program's name (argument_count of them).
ScreensaverStart read_screensaver_arguments(int argument_count, const char* const* arguments);
