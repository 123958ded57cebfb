// The screensaver's flight clock on a clock the test moves (the layer's GetTickCount): moves come
// at their due times and no sooner, in the autopilot's order, across GetTickCount's wrap, and a
// flight far behind resumes instead of racing.
#include "windows_screensaver/screensaver.h"

#include "win32_layer/layer_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t TICK = 0x13579BDF; // the world's tick, which seeds the course

std::vector<AutopilotMove> taken;

void take(AutopilotMove move) {
    taken.push_back(move);
}

struct ClockStep {
    std::uint32_t advance_ms; // the clock's move before this look
    std::size_t moves;        // moves taken in all after it
};

void fly(std::uint32_t start, const std::vector<ClockStep>& steps) {
    taken.clear();
    FlightClock clock = flight_clock(TICK);
    std::uint32_t now = start;
    Autopilot reference = autopilot_for(TICK, AUTOPILOT_DEFAULT_RATE);
    std::size_t checked = 0;
    for (const ClockStep& step : steps) {
        now += step.advance_ms;
        win32_fix_tick_count(now);
        const std::size_t before = taken.size();
        EXPECT_EQ(take_due_moves(&clock, take), step.moves > before)
            << "at " << now - start << " ms";
        ASSERT_EQ(taken.size(), step.moves) << "at " << now - start << " ms";
        for (; checked < taken.size(); ++checked) {
            const AutopilotMove want = autopilot_next(&reference);
            EXPECT_EQ(taken[checked].dx, want.dx) << "move " << checked;
            EXPECT_EQ(taken[checked].dy, want.dy) << "move " << checked;
        }
    }
}

TEST(FlightClock, MovesComeAtTheirDueTimesInTheAutopilotsOrder) {
    // At 25 a second move k is due at k * 40 ms; the first look starts the flight.
    fly(5000, {{0, 1}, {39, 1}, {1, 2}, {0, 2}, {79, 3}, {1, 4}, {400, 14}});
}

TEST(FlightClock, CountsOnAcrossTheClocksWrap) {
    fly(0xFFFFFFF0u, {{0, 1}, {15, 1}, {25, 2}, {40, 3}, {1000, 28}});
}

TEST(FlightClock, AFlightFarBehindResumesWithoutRacing) {
    const std::size_t second = AUTOPILOT_DEFAULT_RATE;
    // Ten seconds asleep: one second's moves, then the flight goes on at its pace from there.
    // The move after them is due at once, the next one a move's time later.
    fly(100, {{0, 1}, {10000, 1 + second}, {0, 2 + second}, {39, 2 + second}, {1, 3 + second}});
}

} // namespace
