// The autopilot's moves at their due times.
#include "windows_screensaver/screensaver.h"

// Turns elapsed ticks into autopilot moves: flight_clock sets the course from a tick, and each
// take_due_moves call hands the moves now due to a callback, in order.
FlightClock flight_clock(std::uint32_t tick) {
    FlightClock clock{};
    clock.pilot = autopilot_for(tick, AUTOPILOT_DEFAULT_RATE);
    return clock;
}

bool take_due_moves(FlightClock* clock, void (*take)(AutopilotMove move)) {
    const DWORD now = GetTickCount();
    if (!clock->started) {
        clock->started = true;
        clock->last_tick = now;
    }
    // The difference of two ticks is right across GetTickCount's wrap at 2^32 ms.
    clock->elapsed_ms += static_cast<DWORD>(now - clock->last_tick);
    clock->last_tick = now;
    const std::uint64_t most = static_cast<std::uint64_t>(clock->pilot.rate);
    std::uint64_t taken = 0;
    while (autopilot_move_ms(clock->pilot, clock->next_move) <= clock->elapsed_ms) {
        if (taken == most) {
            // At most rate moves go out per call. Winding the clock back to the next move's due
            // time drops the remaining backlog, so later calls do not race to catch up.
            clock->elapsed_ms = autopilot_move_ms(clock->pilot, clock->next_move);
            break;
        }
        take(autopilot_next(&clock->pilot));
        ++clock->next_move;
        ++taken;
    }
    return taken != 0;
}
