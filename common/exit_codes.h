// The viewer's exit codes (WinMain's result, and the Linux program's process exit code): one
// number for each way a run can end, so that whoever started the program can tell them apart.
// Header only: the Windows program takes it too.
#pragma once

inline constexpr int EXIT_NORMAL = 0;      // a character key, or the window closed
inline constexpr int STARTUP_FAILED = 1;   // a start-up call failed, or the flight was not kept
inline constexpr int EXIT_BAD_OPTIONS = 2; // a bad option or value, a FILE that cannot be
                                           // written, or a scale too large for the display
inline constexpr int QUIT_INPUT_ENDED = 3; // the display said no more input will come
