// mirn-bench-flight-check: the first pass mirn-snapshot --flight makes over a flight file before
// it writes anything, the whole file read and checked one line at a time, for flights of 125 Hz
// mouse moves from 1 s to about 10 minutes. The pass should cost the same per line at every
// length (the fitted complexity is linear) and hold one line at a time, whatever the length.
#include "flight/flight_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A flight of `moves` moves 8 ms apart, as a 125 Hz mouse reports them, its last line bad, so
// the whole file is read before the fault is found.
std::string flight_with_a_bad_end(std::int64_t moves) {
    std::string text = "mirn-flight 1\ntick 31337\nscreen 640 480\nscale 1\n";
    for (std::int64_t move = 1; move <= moves; ++move) {
        text += "move " + std::to_string(move % 7 - 3) + " " + std::to_string(-(move % 3)) + " " +
                std::to_string(move * 8) + "\n";
    }
    return text + "end soon\n";
}

void check_whole_flight(benchmark::State& state) {
    const std::string text = flight_with_a_bad_end(state.range(0));
    FlightVisitor visitor;
    visitor.on_header = [](const FlightHeader&) { return true; };
    visitor.on_move = [](const FlightMove&) { return true; };
    visitor.on_end = [](std::uint32_t) { return true; };
    for (auto _ : state) {
        std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        std::string error;
        benchmark::DoNotOptimize(read_flight(in, visitor, &error));
        std::fclose(in);
        if (error.rfind("line ", 0) != 0) {
            state.SkipWithError("the bad last line was not found");
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

BENCHMARK(check_whole_flight)
    ->RangeMultiplier(8)
    ->Range(125, 125 * 512)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
