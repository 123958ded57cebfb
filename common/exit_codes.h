// Every program's exit codes: one number for each way a run can end, so that whoever started a
// program can tell them apart. Header only: the Windows program takes it too. A program stopped
// by a signal ends as that signal ends it (common/interrupt_cleanup.h).
#pragma once

// Every program's normal end: the viewer's character key or closed window, a picture written.
inline constexpr int EXIT_NORMAL = 0;

// The viewer (WinMain's result, and the Linux program's process exit code).
inline constexpr int STARTUP_FAILED = 1;   // a start-up call failed
inline constexpr int EXIT_BAD_OPTIONS = 2; // a bad option or value, a FILE that cannot be
                                           // written (at start-up, or the flight at the end), a
                                           // scale too large for the display, or a standard
                                           // output that cannot take --help's text
inline constexpr int QUIT_INPUT_ENDED = 3; // our layer's display said no more input will come

// mirn-snapshot: a bad option or value, a flight file that cannot be read, or an output (a file,
// or standard output, --help's text included) that cannot be written; one line says which, and
// no file is written.
inline constexpr int SNAPSHOT_REFUSED = 2;
