// The screensaver: mirn.scr, the Windows program started as Windows starts a screensaver. Its
// entry (screensaver_main.cpp) reads the arguments (screensaver_arguments.h) and runs one of the
// start-ups below; both flying ones take the autopilot's moves (autopilot/autopilot.h) at their
// due times from a timer and steer with them by the one steering rule, the full-screen run
// through the shell's own window procedure, as the hand's moves reach it.
#pragma once

#include "autopilot/autopilot.h"
#include "windows_screensaver/screensaver_words.h"

#include <windows.h>

#include <cstdint>

inline constexpr UINT FLIGHT_TIMER_MS = 10; // how often the moves now due are looked for

// The autopilot against the clock: the flight starts at the first look for due moves.
struct FlightClock {
    Autopilot pilot;
    std::uint64_t next_move;  // the index of the next move to take
    std::uint64_t elapsed_ms; // since the flight's start, on a clock that does not wrap
    DWORD last_tick;          // GetTickCount at the last look
    bool started;
};

// A flight clock for the world of tick, at the autopilot's usual rate.
FlightClock flight_clock(std::uint32_t tick);

// Hands every move due by now to take, in order; true when there was at least one. A flight
// more than a second behind (the machine was asleep or stalled) resumes from where it was
// rather than racing through the moves it missed.
bool take_due_moves(FlightClock* clock, void (*take)(AutopilotMove move));

// /s: the shell's program, full screen, flown by the autopilot; ends with EXIT_NORMAL on a real
// move beyond REAL_MOVE_SLACK, a button or a key, or with what the shell's WinMain returns.
int run_full_screen(HINSTANCE instance);

// /p: the autopilot's view reduced (preview_reduction.h) in a child window filling parent's
// client area; EXIT_NORMAL when that window goes, STARTUP_FAILED when parent is no window or the
// child cannot be made. Runs this thread's message loop until then, for every window it has.
// (Wine shows nothing a process draws into a window whose top-level window belongs to another
// process, as the preview's parent does; Windows shows it.)
int run_preview(HINSTANCE instance, HWND parent);

// /c: the one-line box that says there is nothing to set, owned by owner (may be null);
// EXIT_NORMAL once it is closed.
int show_settings(HWND owner);

// Anything else: a box with the forms the program takes; EXIT_BAD_OPTIONS once it is closed.
int refuse_arguments();
