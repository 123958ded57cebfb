// mirn-bench: times the renderer and the world build over one fixed world and one fixed camera
// path, so that every run measures the same work, then prints how many times faster the shipped
// renderer is than the reference one in this run.
//
// One iteration of a frame or pass benchmark renders the whole camera path (CAMERA_PATH_FRAMES
// frames); the "frame" counter is the time per frame. One iteration of build_world is one build.
// The summary at the end gives the fastest repetition of each, per frame. The ratio of the two
// renderers comes from rounds timed in turns (renderer_ratio.h): plain, shipped, plain,
// shipped..., each round one ratio, of which the median and the range are printed.
#include "bench/camera_path.h"
#include "bench/fastest_repetition.h"
#include "bench/renderer_ratio.h"
#include "render/render.h"
#include "world/world_state.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

namespace {

Frame bench_frame;
CameraPoint camera_path[CAMERA_PATH_FRAMES];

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
    return 0;
}
