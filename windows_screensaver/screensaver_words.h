// What the screensaver says and how far a hand may move: no platform header, so that the tests
// hold mirn.scr to these very words and limit.
#pragma once

// A real pointer move further than this from the pointer's home, on either axis (screen pixels),
// ends the full-screen run; nearer ones are ignored, as a desk's tremor is.
inline constexpr int REAL_MOVE_SLACK = 4;

inline constexpr const char* BOX_TITLE = "mirn"; // every box's title
// The settings box's one line (/c).
inline constexpr const char* NO_SETTINGS = "mirn has no settings.";
// The box for arguments the program does not take.
inline constexpr const char* SCREENSAVER_FORMS =
    "mirn.scr takes /s to run, /p HWND to preview or /c for settings.";
