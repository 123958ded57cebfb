// The played flight and the autopilot as timed sources of moves (timed_moves.h).
#include "timed_moves/timed_moves.h"

#include "autopilot/autopilot.h"
#include "win32_layer/layer_control.h"

#include <cstddef>
#include <vector>

namespace {

std::vector<FlightMove> played;
// Index of the next move to hand out; it equals played.size() once the flight is used up.
std::size_t next_played = 0;
Autopilot pilot{};
std::uint64_t next_pilot_move = 0;
bool taken_over = false;

// Returns false at the end of the flight and leaves *move untouched.
bool next_of_flight(Win32TimedMove* move) {
    if (next_played == played.size()) {
        return false;
    }
    const FlightMove& at = played[next_played++];
    *move = {at.dx, at.dy, at.ms};
    return true;
}

bool next_of_autopilot(Win32TimedMove* move) {
    // The due time is read for the move's number, counted from 0, before autopilot_next advances
    // the pilot. Unlike a flight, this source does not run out.
    const std::uint64_t due = autopilot_move_ms(pilot, next_pilot_move++);
    const AutopilotMove step = autopilot_next(&pilot);
    *move = {step.dx, step.dy, due};
    return true;
}

void note_take_over() {
    taken_over = true;
}

} // namespace

void start_playing(const Flight& flight) {
    // Takes a copy, so the caller's flight need not outlive the call.
    played = flight.moves;
    next_played = 0;
    taken_over = false;
    win32_set_timed_moves({next_of_flight, note_take_over});
}

void start_autopilot(std::uint32_t tick, int rate) {
    pilot = autopilot_for(tick, rate);
    next_pilot_move = 0;
    taken_over = false;
    // Registered last, once the pilot and its counter are ready for the first call.
    win32_set_timed_moves({next_of_autopilot, note_take_over});
}

bool timed_moves_taken_over() {
    return taken_over;
}
