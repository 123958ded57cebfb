// What the project's Google Benchmark programs share: five repetitions of every benchmark by
// default, and a reporter that keeps the fastest repetition of each, so that a burst of other
// work on the machine during one repetition does not skew a summary.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Starts Google Benchmark with five repetitions of at least min_time_seconds ("0.2") each;
// options given on the command line come later and win. False when an option is unknown.
inline bool start_benchmarks(int argc, char** argv, const char* min_time_seconds) {
    std::vector<std::string> defaults = {"--benchmark_repetitions=5",
                                         std::string("--benchmark_min_time=") + min_time_seconds};
    std::vector<char*> arguments = {argv[0]};
    for (std::string& option : defaults) {
        arguments.push_back(option.data());
    }
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

// Shows every run as the console reporter does and keeps, by benchmark name, the real and CPU
// time per iteration (nanoseconds) of the repetition with the shortest real time.
class FastestRepetitionReporter : public benchmark::ConsoleReporter {
  public:
    struct Times {
        double real_ns;
        double cpu_ns;
    };

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            const double iterations = static_cast<double>(run.iterations);
            const Times times = {run.real_accumulated_time * 1e9 / iterations,
                                 run.cpu_accumulated_time * 1e9 / iterations};
            const std::string name = run.run_name.function_name;
            const auto found = fastest.find(name);
            if (found == fastest.end() || times.real_ns < found->second.real_ns) {
                fastest[name] = times;
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::map<std::string, Times> fastest;
};
