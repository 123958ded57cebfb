// The autopilot: a flight that flies itself, decided by the tick alone. It gives pointer moves,
// as a hand would make them, for the program to take as it takes a hand's: each move is the
// pointer's offset from CURSOR_HOME in screen pixels (x to the right, y downwards), which the
// shell's steering turns into the eye's motion (world/camera_steering.h).
//
// The rule: the eye glides forward at AUTOPILOT_PACE screen pixels a second (1/16 map cell each),
// its heading within AUTOPILOT_MAX_HEADING of straight ahead. Every AUTOPILOT_LEG_MS the
// generator (a 32-bit linear congruential one, seeded with the tick) picks how fast the heading
// should turn next, up to AUTOPILOT_MAX_TURN a second either way, leaning back towards straight
// ahead once the heading is past half its limit; the turn itself follows that choice by at most
// AUTOPILOT_TURN_EASE a second each second, so the drift turns slowly. Positions are carried in
// 1/256 pixel, so each move is the whole pixels the eye has crossed since the last one: two moves
// in a row differ by at most AUTOPILOT_MOVE_CHANGE pixels each way, every move goes forward (dy <=
// 0), and the course in space is the same at any rate of moves, up to that rounding.
//
// Integer arithmetic only, no heap: the state is the caller's. The generator's period is 2^32
// legs, so the course never repeats in any time a screen is watched.
#pragma once

#include <cstdint>

inline constexpr int AUTOPILOT_DEFAULT_RATE = 25; // moves a second unless told otherwise
// The fewest moves a second: each move must stay on the least screen from the pointer's home
// (at most 55 pixels to its right), which a slower rate's longer moves would leave.
inline constexpr int AUTOPILOT_MIN_RATE = 8;
inline constexpr int AUTOPILOT_MAX_RATE = 100; // the most moves a second
inline constexpr int AUTOPILOT_PACE = 480;     // screen pixels a second, forward at heading 0
inline constexpr int AUTOPILOT_TURN = 65536;   // heading units in a whole turn
inline constexpr int AUTOPILOT_MAX_HEADING = AUTOPILOT_TURN / 8; // 45 degrees either side
inline constexpr int AUTOPILOT_MAX_TURN = AUTOPILOT_TURN / 64;   // heading units a second
inline constexpr int AUTOPILOT_TURN_EASE = AUTOPILOT_TURN / 256; // turn change a second, at most
inline constexpr int AUTOPILOT_LEG_MS = 3000; // how long each choice of turn holds
// The most two moves in a row differ by, each way, in screen pixels: the eye's speed changes by
// far less than a pixel from one move to the next, and each move rounds it up or down.
inline constexpr int AUTOPILOT_MOVE_CHANGE = 2;

// One move: the pointer's offset from CURSOR_HOME, screen pixels.
struct AutopilotMove {
    std::int32_t dx; // to the right
    std::int32_t dy; // downwards (forward is negative)
};

// Everything the autopilot carries from one move to the next.
struct Autopilot {
    std::uint32_t generator;  // the linear congruential generator's state
    std::int32_t rate;        // moves a second, AUTOPILOT_MIN_RATE..AUTOPILOT_MAX_RATE
    std::int32_t leg_moves;   // moves left in the current leg
    std::int64_t heading;     // 1/256 heading unit, within AUTOPILOT_MAX_HEADING * 256
    std::int64_t turn;        // heading units a second, times 256
    std::int64_t wanted_turn; // what turn eases towards, heading units a second, times 256
    std::int64_t position_x;  // where the eye is, 1/256 screen pixel, since the start
    std::int64_t position_y;  // (downwards positive, as the offsets are)
};

// A fresh autopilot for the world of `tick`, making `rate` moves a second (clamped to
// AUTOPILOT_MIN_RATE..AUTOPILOT_MAX_RATE); the same tick and rate always give the same moves.
Autopilot autopilot_for(std::uint32_t tick, int rate);

// The next move, and the state moved on by one move's time (1 / rate seconds).
AutopilotMove autopilot_next(Autopilot* pilot);

// Milliseconds from the start at which move `index` (0 for the first) is due: index * 1000 /
// rate, rounded down, so that moves keep the rate on average over any length of flight.
std::uint64_t autopilot_move_ms(const Autopilot& pilot, std::uint64_t index);
