// mirn-bench: times the renderer and the world build over one fixed world and one fixed camera
// path, so that every run measures the same work, then prints how many times faster the shipped
// renderer is than the reference one in this run.
//
// One iteration of a frame or pass benchmark renders the whole camera path (CAMERA_PATH_FRAMES
// frames); the "frame" counter is the time per frame. One iteration of build_world is one build.
// The summary at the end gives the fastest repetition of each, per frame. The ratio of the two
// renderers comes from rounds timed in turns (renderer_ratio.h): plain, shipped, plain,
// shipped..., each round one ratio, of which the median and the range are printed; so does the
// ratio of the shipped renderer to its floor (render_floor.h), in rounds of its own.
#include "bench/camera_path.h"
#include "bench/fastest_repetition.h"
#include "bench/render_floor.h"
#include "bench/renderer_ratio.h"
#include "render/render.h"
#include "world/world_state.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

namespace {

Frame bench_frame;
CameraPoint camera_path[CAMERA_PATH_FRAMES];
FloorFrame floor_frames[CAMERA_PATH_FRAMES];

void count_frames(benchmark::State& state) {
    state.counters["frame"] =
        benchmark::Counter(CAMERA_PATH_FRAMES, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

template <void (*Render)()> void frames_along_path(benchmark::State& state) {
    prepare_camera_path(&bench_frame, camera_path);
    for (auto _ : state) {
        fly_camera_path(camera_path, Render);
        benchmark::DoNotOptimize(bench_frame.bytes[0]);
        benchmark::ClobberMemory();
    }
    count_frames(state);
}

void floor_along_path(benchmark::State& state) {
    prepare_camera_path(&bench_frame, camera_path);
    if (!record_floor_path(camera_path, floor_frames)) {
        state.SkipWithError("no floor: the shipped renderer takes no group samples here");
        return;
    }
    for (auto _ : state) {
        fly_floor_path(floor_frames);
        benchmark::DoNotOptimize(bench_frame.bytes[0]);
        benchmark::ClobberMemory();
    }
    count_frames(state);
}

void bench_build_world(benchmark::State& state) {
    world_state = WorldState{};
    world_state.frame = &bench_frame;
    for (auto _ : state) {
        build_world(BENCH_TICK);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(bench_build_world)->Name("build_world")->Unit(benchmark::kMicrosecond);
BENCHMARK(frames_along_path<sky_pass>)->Name("sky_pass")->Unit(benchmark::kMicrosecond);
BENCHMARK(frames_along_path<terrain_pass>)->Name("terrain_pass")->Unit(benchmark::kMicrosecond);
BENCHMARK(frames_along_path<render_frame_plain>)
    ->Name("render_frame_plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(frames_along_path<render_frame>)->Name("render_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(floor_along_path)->Name("render_floor")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (!start_benchmarks(argc, argv, "0.2")) {
        return 1;
    }
    FastestRepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nfastest repetition, per frame (build_world: per build), real / CPU time:\n");
    for (const auto& [name, times] : reporter.fastest) {
        const double per_unit = name == "build_world" ? 1.0 : CAMERA_PATH_FRAMES;
        std::printf("  %-20s %9.1f us %9.1f us\n", name.c_str(), times.real_ns / per_unit / 1000.0,
                    times.cpu_ns / per_unit / 1000.0);
    }
    std::printf("shipped renderer: %s, %d bytes of static scratch and tables\n",
                shipped_renderer_name(), static_cast<int>(shipped_renderer_scratch_bytes()));
    prepare_camera_path(&bench_frame, camera_path);
    print_renderer_ratio(renderer_ratio(camera_path));
    if (!record_floor_path(camera_path, floor_frames)) {
        std::printf("no floor: the shipped renderer takes no group samples on this target\n");
        return 0;
    }
    const InterleavedRatio floor_ratio = interleaved_ratio(
        RATIO_ROUNDS, PATHS_PER_TURN, [] { fly_camera_path(camera_path, render_frame); },
        [] { fly_floor_path(floor_frames); });
    std::int64_t samples = 0;
    for (const FloorFrame& frame : floor_frames) {
        samples += static_cast<std::int64_t>(frame.samples.size());
    }
    std::printf("in %d rounds of render_frame and its floor in turns, per frame (median %s): "
                "render_frame %.1f us, floor %.1f us (%.0f group samples a frame)\n",
                RATIO_ROUNDS, round_clock_name(),
                floor_ratio.first_median_ns / CAMERA_PATH_FRAMES / 1000.0,
                floor_ratio.second_median_ns / CAMERA_PATH_FRAMES / 1000.0,
                static_cast<double>(samples) / CAMERA_PATH_FRAMES);
    std::printf("render_frame / floor = %.2f (per-round ratios %.2f-%.2f)\n", floor_ratio.median,
                floor_ratio.lowest, floor_ratio.highest);
    return 0;
}
