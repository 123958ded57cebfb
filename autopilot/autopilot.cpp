// The autopilot's course (autopilot.h says the rule).
#include "autopilot/autopilot.h"

namespace {

// sin(i / 64 of a quarter turn), in 1/16384: the sine of a heading, read between two entries.
constexpr std::int32_t QUARTER_SINE[65] = {
    0,     402,   804,   1205,  1606,  2006,  2404,  2801,  3196,  3590,  3981,  4370,  4756,
    5139,  5520,  5897,  6270,  6639,  7005,  7366,  7723,  8076,  8423,  8765,  9102,  9434,
    9760,  10080, 10394, 10702, 11003, 11297, 11585, 11866, 12140, 12406, 12665, 12916, 13160,
    13395, 13623, 13842, 14053, 14256, 14449, 14635, 14811, 14978, 15137, 15286, 15426, 15557,
    15679, 15791, 15893, 15986, 16069, 16143, 16207, 16261, 16305, 16340, 16364, 16379, 16384};
constexpr std::int32_t QUARTER = AUTOPILOT_TURN / 4;
constexpr std::int32_t UNIT = 16384; // the sine's 1
constexpr std::int64_t FINE = 256;   // heading and turn are carried in 1/256 of their units

// The sine of `heading` (1/65536 turn), in 1/16384.
std::int32_t sine(std::int32_t heading) {
    const std::uint32_t angle = static_cast<std::uint32_t>(heading) & (AUTOPILOT_TURN - 1);
    const std::uint32_t quadrant = angle / QUARTER;
    std::uint32_t within = angle % QUARTER;
    if ((quadrant & 1u) != 0) {
        within = QUARTER - within;
    }
    const std::uint32_t index = within / 256;
    const std::int32_t fraction = static_cast<std::int32_t>(within % 256);
    std::int32_t value = QUARTER_SINE[index];
    if (index < 64) {
        value += (QUARTER_SINE[index + 1] - value) * fraction / 256;
    }
    return quadrant >= 2 ? -value : value;
}

std::int32_t cosine(std::int32_t heading) {
    return sine(heading + QUARTER);
}

// The generator's next state, and from it a choice of turn for the next leg, leaning back
// towards straight ahead once the heading is past half its limit.
void choose_leg(Autopilot* pilot) {
    pilot->generator = pilot->generator * 1664525u + 1013904223u;
    const std::int64_t draw = pilot->generator >> 16; // 0..65535: the better bits
    const std::int64_t span = 2 * static_cast<std::int64_t>(AUTOPILOT_MAX_TURN) * FINE;
    std::int64_t wanted = draw * span / 65536 - AUTOPILOT_MAX_TURN * FINE;
    const std::int64_t half = AUTOPILOT_MAX_HEADING * FINE / 2;
    if (pilot->heading > half && wanted > 0) {
        wanted = -wanted;
    } else if (pilot->heading < -half && wanted < 0) {
        wanted = -wanted;
    }
    pilot->wanted_turn = wanted;
    pilot->leg_moves = AUTOPILOT_LEG_MS * pilot->rate / 1000;
}

} // namespace

Autopilot autopilot_for(std::uint32_t tick, int rate) {
    Autopilot pilot{};
    pilot.generator = tick;
    pilot.rate = rate < AUTOPILOT_MIN_RATE   ? AUTOPILOT_MIN_RATE
                 : rate > AUTOPILOT_MAX_RATE ? AUTOPILOT_MAX_RATE
                                             : rate;
    return pilot;
}

AutopilotMove autopilot_next(Autopilot* pilot) {
    if (pilot->leg_moves <= 0) {
        choose_leg(pilot);
    }
    --pilot->leg_moves;
    // The turn eases towards the leg's choice, the heading follows the turn, both per move's time.
    const std::int64_t ease = AUTOPILOT_TURN_EASE * FINE / pilot->rate;
    if (pilot->turn < pilot->wanted_turn) {
        pilot->turn =
            pilot->turn + ease < pilot->wanted_turn ? pilot->turn + ease : pilot->wanted_turn;
    } else if (pilot->turn > pilot->wanted_turn) {
        pilot->turn =
            pilot->turn - ease > pilot->wanted_turn ? pilot->turn - ease : pilot->wanted_turn;
    }
    pilot->heading += pilot->turn / pilot->rate;
    const std::int64_t limit = AUTOPILOT_MAX_HEADING * FINE;
    if (pilot->heading > limit || pilot->heading < -limit) {
        pilot->heading = pilot->heading > limit ? limit : -limit;
        pilot->turn = 0;
    }
    // Forward is up the screen, against the offsets' y; right is with their x.
    const auto heading = static_cast<std::int32_t>(pilot->heading / FINE);
    const std::int64_t speed = static_cast<std::int64_t>(AUTOPILOT_PACE) * 256 / pilot->rate;
    const std::int64_t before_x = pilot->position_x;
    const std::int64_t before_y = pilot->position_y;
    pilot->position_x += speed * sine(heading) / UNIT;
    pilot->position_y -= speed * cosine(heading) / UNIT;
    // Whole pixels crossed: the positions' floors (C++20's shift of a negative value rounds down).
    return {static_cast<std::int32_t>((pilot->position_x >> 8) - (before_x >> 8)),
            static_cast<std::int32_t>((pilot->position_y >> 8) - (before_y >> 8))};
}

std::uint64_t autopilot_move_ms(const Autopilot& pilot, std::uint64_t index) {
    return index * 1000 / static_cast<std::uint64_t>(pilot.rate);
}
