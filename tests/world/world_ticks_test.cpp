// Stepping from world to world: the next tick whose world differs, a number of worlds on or back
// from any tick, and how many different worlds there are, each against the seeds the generator
// really takes.
#include "world/world_state.h"
#include "world/world_ticks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::int32_t seed_of(std::uint32_t tick) {
    seed_generator(tick);
    return world_state.random_seed;
}

struct StepCase {
    const char* name;
    std::uint32_t tick;
    std::uint32_t next;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

const StepCase step_cases[] = {
    {"EvenZero", 0, 2},
    {"OddOneSharesItsWorldWithZero", 1, 2},
    {"Even", 2, 4},
    {"LastOfTheLowHalf", 65534, 65536},
    {"LastOddOfTheLowHalf", 65535, 65536},
    {"AboveSixteenBits", 0x12345679u, 0x1234567Au},
    {"WrapsFromTheLastEven", 0xFFFFFFFEu, 0},
    {"WrapsFromTheLast", 0xFFFFFFFFu, 0},
};

class NextWorldTick : public testing::TestWithParam<StepCase> {};

TEST_P(NextWorldTick, IsTheNextDifferentWorld) {
    const StepCase& c = GetParam();
    EXPECT_EQ(next_world_tick(c.tick), c.next);
    // The next tick's world is the following seed: different, and no world skipped.
    const std::int32_t seed = seed_of(c.tick);
    EXPECT_EQ(seed_of(c.next), seed == 65535 ? 1 : seed + 2);
}

INSTANTIATE_TEST_SUITE_P(Table, NextWorldTick, testing::ValuesIn(step_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AfterCase {
    const char* name;
    std::uint32_t tick;
    std::int32_t steps;
    std::uint32_t first; // the first tick of the world reached
};

void PrintTo(const AfterCase& c, std::ostream* os) {
    *os << c.name;
}

const AfterCase after_cases[] = {
    {"NoStepIsTheWorldsOwnFirstTick", 7, 0, 6},
    {"NoStepFromAnEvenTick", 8, 0, 8},
    {"OneOn", 7, 1, 8},
    {"OneBack", 7, -1, 4},
    {"ARunOn", 7, 24, 54},
    {"ARunBack", 7, -24, 4294967254u},
    {"BackPastZero", 0, -2, 4294967292u},
    {"OnPastTheLast", 4294967295u, 2, 2},
    {"BackFromTheLast", 4294967295u, -2, 4294967290u},
    {"OnPastTheLastEven", 4294967292u, 2, 0},
    {"AllWorldsOnIsTheSameSeedAgain", 31337, static_cast<std::int32_t>(DISTINCT_WORLDS), 96872},
    {"LargestStep", 0, INT32_MAX, 4294967294u},
    {"LargestStepBack", 0, INT32_MIN, 0},
};

class WorldTickAfter : public testing::TestWithParam<AfterCase> {};

TEST_P(WorldTickAfter, StepsWholeWorldsBothWays) {
    const AfterCase& c = GetParam();
    EXPECT_EQ(world_tick_after(c.tick, c.steps), c.first);
    EXPECT_EQ(c.first % TICKS_PER_WORLD, 0u) << "the first tick of its world";
    // `steps` seeds on from the tick's own, two apart, wrapping among the odd seeds 1..65535.
    const std::int64_t seeds = 65536 / TICKS_PER_WORLD;
    const std::int64_t index = (seed_of(c.tick) - 1) / 2;
    const std::int64_t reached = ((index + c.steps) % seeds + seeds) % seeds;
    EXPECT_EQ(seed_of(c.first), reached * 2 + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WorldTickAfter, testing::ValuesIn(after_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DistinctWorlds, AreTheSeedsOfOneRunOfTicks) {
    // Every world of the run from tick 0 is new up to DISTINCT_WORLDS worlds, and the next one
    // is the first again.
    std::vector<bool> seen(SEEDED_TICKS, false);
    for (std::uint32_t step = 0; step < DISTINCT_WORLDS; ++step) {
        const std::int32_t seed = seed_of(world_tick_after(0, static_cast<std::int32_t>(step)));
        ASSERT_FALSE(seen[static_cast<std::size_t>(seed)]) << "step " << step;
        seen[static_cast<std::size_t>(seed)] = true;
        EXPECT_EQ(seed_of(world_tick_after(0, static_cast<std::int32_t>(step)) + 1), seed)
            << "the pair's second tick";
    }
    EXPECT_EQ(seed_of(world_tick_after(0, static_cast<std::int32_t>(DISTINCT_WORLDS))), seed_of(0));
    EXPECT_EQ(seed_of(world_tick_after(0, static_cast<std::int32_t>(DISTINCT_WORLDS) - 1)),
              seed_of(world_tick_after(0, -1)));
}

} // namespace
