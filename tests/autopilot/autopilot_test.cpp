// The autopilot's course: the same tick flies the same moves, every move stays smooth, forward and
// on the least screen, the drift turns slowly both ways, and nothing repeats in ten minutes.
#include "autopilot/autopilot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Flies the autopilot from fixed ticks and rates and judges the moves it hands out. moves_for
// starts a fresh pilot and collects its moves for the tests that look at dx and dy alone, while
// the repeat test steps a pilot itself because it reads the pilot's fields after each move. Both
// parameterised tests run on the same list of flights. Each pilot is local to its caller, so no
// test depends on another.
constexpr int TEN_MINUTES_S = 600;

// From the pointer's home (200, 200) on the least screen (256 x 201), as the shell has them.
constexpr int ROOM_LEFT = 200;
// The last column of the least screen is 255, so a move can go 255 - 200 = 55 to the right. The
// last row is 200, the home row itself, which leaves no room downward: hence the demand that dy is
// not above 0.
constexpr int ROOM_RIGHT = 55;
constexpr int ROOM_UP = 200;

std::vector<AutopilotMove> moves_for(std::uint32_t tick, int rate, int seconds) {
    Autopilot pilot = autopilot_for(tick, rate);
    std::vector<AutopilotMove> moves;
    // Counts by the rate the pilot took, not the one asked, so the moves fill the given seconds
    // even when the rate was limited: 60 s at 25 is 1500 moves.
    for (int index = 0; index < seconds * pilot.rate; ++index) {
        moves.push_back(autopilot_next(&pilot));
    }
    return moves;
}

struct Flight {
    std::uint32_t tick;
    int rate;
};

class TenMinutes : public testing::TestWithParam<Flight> {};

TEST_P(TenMinutes, EveryMoveIsSmoothForwardAndOnTheLeastScreen) {
    const auto [tick, rate] = GetParam();
    const std::vector<AutopilotMove> moves = moves_for(tick, rate, TEN_MINUTES_S);
    std::int64_t forward = 0;
    for (std::size_t at = 0; at < moves.size(); ++at) {
        const AutopilotMove move = moves[at];
        ASSERT_LE(move.dy, 0) << "move " << at;
        ASSERT_GE(move.dy, -ROOM_UP) << "move " << at;
        ASSERT_GE(move.dx, -ROOM_LEFT) << "move " << at;
        ASSERT_LE(move.dx, ROOM_RIGHT) << "move " << at;
        if (at > 0) {
            ASSERT_LE(std::abs(move.dx - moves[at - 1].dx), AUTOPILOT_MOVE_CHANGE) << "move " << at;
            ASSERT_LE(std::abs(move.dy - moves[at - 1].dy), AUTOPILOT_MOVE_CHANGE) << "move " << at;
        }
        // Forward is a negative dy, so subtracting adds up the distance flown ahead.
        forward -= move.dy;
    }
    // Straight ahead the whole time would be the pace; the heading stays within 45 degrees.
    const std::int64_t straight = static_cast<std::int64_t>(AUTOPILOT_PACE) * TEN_MINUTES_S;
    EXPECT_LE(forward, straight + 1);
    // The cosine of 45 degrees is about 0.707, so even a flight at the widest heading throughout
    // covers a little more than 7/10 of the straight distance.
    EXPECT_GE(forward, straight * 7 / 10);
}

TEST_P(TenMinutes, NothingRepeatsAndTheDriftTurnsSlowlyBothWays) {
    const auto [tick, rate] = GetParam();
    Autopilot pilot = autopilot_for(tick, rate);
    // insert reports false when an equal tuple is already held. The positions are cut to their low
    // 8 bits because a position that keeps moving on would make each state look new and hide a
    // repeating course.
    std::set<std::tuple<std::uint32_t, std::int32_t, std::int64_t, std::int64_t, std::int64_t,
                        std::int64_t, std::int64_t>>
        seen;
    std::int64_t heading_a_second_ago = pilot.heading;
    bool turned_left = false;
    bool turned_right = false;
    for (int index = 0; index < TEN_MINUTES_S * pilot.rate; ++index) {
        autopilot_next(&pilot);
        // The position is taken within its screen pixel: a state met again would repeat all after.
        ASSERT_TRUE(seen.insert({pilot.generator, pilot.leg_moves, pilot.heading, pilot.turn,
                                 pilot.wanted_turn, pilot.position_x & 255, pilot.position_y & 255})
                        .second)
            << "move " << index << " is in a state met before";
        ASSERT_LE(std::abs(pilot.heading), std::int64_t{AUTOPILOT_MAX_HEADING} * 256);
        // True after each full second of moves: at 25 a second, first at index 24. The first
        // comparison is with the starting heading.
        if ((index + 1) % pilot.rate == 0) {
            const std::int64_t change = pilot.heading - heading_a_second_ago;
            ASSERT_LE(std::abs(change), std::int64_t{AUTOPILOT_MAX_TURN} * 256)
                << "second " << index / rate;
            heading_a_second_ago = pilot.heading;
        }
        // A quarter of the greatest heading must be passed on each side, so a slight wobble about
        // straight ahead does not count as a turn. Once set, a flag stays set.
        turned_left = turned_left || pilot.heading < -AUTOPILOT_MAX_HEADING * 256 / 4;
        turned_right = turned_right || pilot.heading > AUTOPILOT_MAX_HEADING * 256 / 4;
    }
    EXPECT_TRUE(turned_left);
    EXPECT_TRUE(turned_right);
}

INSTANTIATE_TEST_SUITE_P(Flights, TenMinutes,
                         testing::Values(Flight{0, AUTOPILOT_MIN_RATE}, Flight{31337, 25},
                                         Flight{4294967295u, 25}, Flight{65535, 60},
                                         Flight{7, AUTOPILOT_MAX_RATE}),
                         [](const testing::TestParamInfo<Flight>& info) {
                             return "Tick" + std::to_string(info.param.tick) + "At" +
                                    std::to_string(info.param.rate);
                         });

TEST(Autopilot, TheSameTickFliesTheSameMovesAndAnotherTickOthers) {
    const std::vector<AutopilotMove> first = moves_for(31337, 25, 60);
    const std::vector<AutopilotMove> again = moves_for(31337, 25, 60);
    ASSERT_EQ(first.size(), again.size());
    int other_ticks_differing = 0;
    for (const std::uint32_t other : {31336u, 31338u, 0u, 4294967295u}) {
        const std::vector<AutopilotMove> moves = moves_for(other, 25, 60);
        for (std::size_t at = 0; at < moves.size(); ++at) {
            if (moves[at].dx != first[at].dx || moves[at].dy != first[at].dy) {
                // The break counts each other tick once, so 4 means that all of them differ, the
                // two neighbours of 31337 included.
                ++other_ticks_differing;
                break;
            }
        }
    }
    for (std::size_t at = 0; at < first.size(); ++at) {
        ASSERT_EQ(first[at].dx, again[at].dx) << "move " << at;
        ASSERT_EQ(first[at].dy, again[at].dy) << "move " << at;
    }
    EXPECT_EQ(other_ticks_differing, 4);
}

// The course in space does not depend on the rate of moves, but for rounding: after a minute the
// eye is within a few pixels of where it is at any other rate.
TEST(Autopilot, EveryRateFliesTheSameCourse) {
    std::vector<std::pair<std::int64_t, std::int64_t>> ends;
    for (const int rate : {AUTOPILOT_MIN_RATE, 25, 60, AUTOPILOT_MAX_RATE}) {
        std::int64_t x = 0;
        std::int64_t y = 0;
        for (const AutopilotMove move : moves_for(31337, rate, 60)) {
            x += move.dx;
            y += move.dy;
        }
        ends.emplace_back(x, y);
    }
    // ends[1] is the flight at 25 moves a second, the yardstick for the others; reordering the
    // rates above would change it. Each axis may be off by up to 60 pixels.
    for (const auto& [x, y] : ends) {
        EXPECT_LE(std::abs(x - ends[1].first), 60) << x;
        EXPECT_LE(std::abs(y - ends[1].second), 60) << y;
    }
}

struct RateCase {
    int asked;
    int taken;
};

TEST(Autopilot, TheRateIsTakenWithinItsLimits) {
    for (const RateCase c :
         {RateCase{AUTOPILOT_MIN_RATE - 1, AUTOPILOT_MIN_RATE},
          RateCase{AUTOPILOT_MIN_RATE, AUTOPILOT_MIN_RATE}, RateCase{25, 25},
          RateCase{AUTOPILOT_MAX_RATE, AUTOPILOT_MAX_RATE},
          RateCase{AUTOPILOT_MAX_RATE + 1, AUTOPILOT_MAX_RATE}, RateCase{-5, AUTOPILOT_MIN_RATE}}) {
        EXPECT_EQ(autopilot_for(1, c.asked).rate, c.taken) << c.asked;
    }
}

struct DueCase {
    int rate;
    std::uint64_t index;
    std::uint64_t ms;
};

// The time is index * 1000 / rate, rounded down once, so the loss does not add up: at 30 a second
// move 3 is due at 100, not at 3 * 33 = 99. The last index, 2^32, needs more than 32 bits.
TEST(Autopilot, EachMoveIsDueAtItsShareOfTheSeconds) {
    for (const DueCase c :
         {DueCase{25, 0, 0}, DueCase{25, 1, 40}, DueCase{25, 25, 1000}, DueCase{30, 1, 33},
          DueCase{30, 2, 66}, DueCase{30, 3, 100}, DueCase{100, 4294967296ull, 42949672960ull}}) {
        EXPECT_EQ(autopilot_move_ms(autopilot_for(1, c.rate), c.index), c.ms)
            << c.rate << " " << c.index;
    }
}

} // namespace
