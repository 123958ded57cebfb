// The interleaved timing of two pieces of work, on a clock that moves only when the work does: each
// case gives, round by round, how long one call of each takes, and the median and range of the
// per-round ratios and the median times that must come out.
#include "bench/interleaved_rounds.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Round {
    double first_ns; // one call of the first piece of work in this round
    double second_ns;
};

struct Case {
    std::string name;
    int calls;
    std::vector<Round> rounds;
    InterleavedRatio expected;
};

void PrintTo(const Case& run, std::ostream* out) {
    *out << run.name;
}

double now_ns = 0;
const std::vector<Round>* timeline = nullptr;
int round_at = 0;
int first_calls = 0;
int second_calls = 0;

double fake_clock() {
    return now_ns;
}

// Each call advances the clock by its round's time; a round ends with its last second call.
void first_work() {
    now_ns += (*timeline)[static_cast<std::size_t>(round_at)].first_ns;
    ++first_calls;
}

void second_work(int calls) {
    now_ns += (*timeline)[static_cast<std::size_t>(round_at)].second_ns;
    if (++second_calls % calls == 0) {
        ++round_at;
    }
}

const Case CASES[] = {
    {"one_round", 1, {{300, 100}}, {3.0, 3.0, 3.0, 300, 100}},
    {"odd_rounds_take_the_middle_ratio",
     2,
     {{600, 100}, {300, 100}, {400, 100}},
     {4.0, 3.0, 6.0, 400, 100}},
    {"even_rounds_take_the_mean_of_the_middle_two",
     1,
     {{200, 100}, {500, 100}, {300, 100}, {800, 100}},
     {4.0, 2.0, 8.0, 400, 100}},
    // The machine slows both down in round two: its ratio holds, and so does the median.
    {"a_slow_moment_slows_both_and_keeps_the_ratio",
     3,
     {{300, 100}, {3000, 1000}, {330, 110}},
     {3.0, 3.0, 3.0, 330, 110}},
    {"times_are_per_call", 4, {{100, 50}}, {2.0, 2.0, 2.0, 100, 50}},
};

class Interleaved : public testing::TestWithParam<Case> {};

TEST_P(Interleaved, GivesTheMedianAndRangeOfThePerRoundRatios) {
    const Case& run = GetParam();
    now_ns = 1000;
    timeline = &run.rounds;
    round_at = 0;
    first_calls = 0;
    second_calls = 0;
    const int calls = run.calls;
    const InterleavedRatio got = interleaved_ratio(
        static_cast<int>(run.rounds.size()), calls, first_work, [calls] { second_work(calls); },
        fake_clock);
    EXPECT_DOUBLE_EQ(got.median, run.expected.median);
    EXPECT_DOUBLE_EQ(got.lowest, run.expected.lowest);
    EXPECT_DOUBLE_EQ(got.highest, run.expected.highest);
    EXPECT_DOUBLE_EQ(got.first_median_ns, run.expected.first_median_ns);
    EXPECT_DOUBLE_EQ(got.second_median_ns, run.expected.second_median_ns);
    EXPECT_EQ(first_calls, calls * static_cast<int>(run.rounds.size()));
    EXPECT_EQ(second_calls, calls * static_cast<int>(run.rounds.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Interleaved, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

constexpr double SLEEP_NS = 20e6; // each call of the waiting work: 20 ms off the processor
constexpr double SPIN_NS = 2e6;   // each call of the busy work: 2 ms of the thread's processor time

void sleep_off_the_processor() {
    timespec rest{0, static_cast<long>(SLEEP_NS)};
    while (nanosleep(&rest, &rest) != 0) {
    }
}

// The thread's processor time, read here and not through the clock under test.
double thread_processor_ns() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

void spin_on_the_processor() {
    const double start = thread_processor_ns();
    while (thread_processor_ns() - start < SPIN_NS) {
    }
}

// Without a clock of its own, a round counts the thread's processor time: work that waits costs
// next to nothing, however long the wait (a wall clock would count all of the 20 ms, and on a busy
// machine other processes' time too), while work that keeps the processor busy costs what it uses.
TEST(InterleavedDefaultClock, CountsTheThreadsProcessorTimeAndNotTheWait) {
    const InterleavedRatio got =
        interleaved_ratio(3, 2, sleep_off_the_processor, spin_on_the_processor);
    EXPECT_LT(got.first_median_ns, SLEEP_NS / 4);
    EXPECT_GE(got.second_median_ns, SPIN_NS);
    EXPECT_LT(got.median, 1.0);
}

} // namespace
