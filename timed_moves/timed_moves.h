// The timed sources of moves that the start-ups install in the layer (win32_layer/
// layer_control.h): a recorded flight played again (mirn --play FILE) and the autopilot (mirn
// --autopilot, the viewer page's ?autopilot=1; autopilot/autopilot.h). Either gives the layer its
// moves, which reach the window as a hand's do; a real pointer move ends it and the hand steers
// from there.
#pragma once

#include "flight/flight_file.h"

#include <cstdint>

// From the program's first view on, plays the moves of `flight` at their times (milliseconds since
// that view, as the flight's own times count from its start): at every instant the view is the
// one after the last move due, as mirn-snapshot --flight draws it for that instant. After the last
// move the view stays.
void start_playing(const Flight& flight);

// From the program's first view on, flies the autopilot for the world of `tick`, `rate` moves a
// second (AUTOPILOT_MIN_RATE..AUTOPILOT_MAX_RATE), move i due at autopilot_move_ms(i).
void start_autopilot(std::uint32_t tick, int rate);

// True once a real pointer move has ended the playing or the autopilot.
bool timed_moves_taken_over();
