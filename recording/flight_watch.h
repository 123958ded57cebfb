// The watch of a flight being flown, which both start-ups' recorders share (the Linux program's
// --record FILE, the page's record button): it follows the window's input through the layer's
// message hooks (win32_layer/layer_control.h) and hands on every steering move as a flight file's
// move (flight/flight_file.h). A steering move is a WM_MOUSEMOVE reaching the window at a position
// other than the one the program last asked the pointer to go to (SetCursorPos, before clamping):
// its offset from there is what the window steers by, so replaying the offsets replays the flight,
// also where the screen is too small for the pointer to reach that position. Times are
// milliseconds of the layer's steady clock since the watch began; they never go back.
#pragma once

#include "flight/flight_file.h"

#include <cstdint>

// Whoever keeps the moves.
struct FlightWatcher {
    void (*move)(const FlightMove& move); // one steering move, its time since the watch began
    // The layer is being reset (flight_watch_ms still reads the flight's time); no more moves come.
    void (*reset)();
};

// Installs the layer's message hooks for `watcher` (replacing any watch); the clock starts now.
void start_flight_watch(const FlightWatcher& watcher);

// Milliseconds since the watch began, never less than a time handed on before; at most
// UINT32_MAX (a flight of more than 49 days keeps its last time).
std::uint32_t flight_watch_ms();

// Removes the hooks: no more moves are handed on.
void stop_flight_watch();
