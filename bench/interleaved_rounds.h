// Two pieces of work timed in turns (first, second, first, second...), so that both see the same
// moments of a shared, noisy machine: each round gives one ratio of their times, and the median
// of those ratios holds where two timings taken minutes apart would not. Natively on Linux times
// are the thread's own CPU time, which does not run while another process has the core; in the
// web build (no CPU clock under node) and the Windows one (whose thread times move in scheduler
// ticks of about 15 ms) they are the steady clock's, and the turns still share the moments.
#pragma once

#include <algorithm>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <ctime>
#define MIRN_ROUNDS_IN_THREAD_CPU_TIME 1
#else
#include <chrono>
#define MIRN_ROUNDS_IN_THREAD_CPU_TIME 0
#endif

// The median and range of the per-round ratios first / second, and each one's median time.
struct InterleavedRatio {
    double median;
    double lowest;
    double highest;
    double first_median_ns; // one call of the work
    double second_median_ns;
};

// Nanoseconds on the rounds' clock: CPU time the calling thread has used, or the steady clock's
// count where the build has no fine CPU clock.
inline double round_clock_ns() {
#if MIRN_ROUNDS_IN_THREAD_CPU_TIME
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
#else
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
#endif
}

// What round_clock_ns counts, for a report's words.
inline const char* round_clock_name() {
    return MIRN_ROUNDS_IN_THREAD_CPU_TIME ? "thread CPU time" : "steady clock time";
}

// The middle value of values (the mean of the two middle ones for an even count); values must
// not be empty.
inline double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs first and second `calls` times each per round, for `rounds` rounds (at least one), timed
// by clock (nanoseconds; round_clock_ns unless a test gives its own).
template <typename First, typename Second, typename ClockNs = double (*)()>
InterleavedRatio interleaved_ratio(int rounds, int calls, First first, Second second,
                                   ClockNs clock = round_clock_ns) {
    std::vector<double> ratios;
    std::vector<double> first_times;
    std::vector<double> second_times;
    for (int round = 0; round < rounds; ++round) {
        const double start = clock();
        for (int call = 0; call < calls; ++call) {
            first();
        }
        const double middle = clock();
        for (int call = 0; call < calls; ++call) {
            second();
        }
        const double end = clock();
        first_times.push_back((middle - start) / calls);
        second_times.push_back((end - middle) / calls);
        ratios.push_back((middle - start) / (end - middle));
    }
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    return {median_of(ratios), *lowest, *highest, median_of(first_times), median_of(second_times)};
}
