// mirn-bench: times the renderer and the world build over one fixed world and one fixed camera
// path, so that every run measures the same work, then prints how many times faster the shipped
// renderer is than the reference one in this run.
//
// One iteration of a frame or pass benchmark renders the whole camera path (CAMERA_PATH_FRAMES
// frames); the "frame" counter is the time per frame. One iteration of build_world is one build.
// The summary at the end gives the fastest repetition of each, per frame.
#include "bench/fastest_repetition.h"
#include "render/render.h"
#include "world/world_state.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t BENCH_TICK = 0x2A17; // the one world every benchmark looks at
constexpr int CAMERA_PATH_FRAMES = 64;       // frames per pass over the camera path
constexpr std::int32_t PATH_STEP_X = 53;     // 1/16 cell sideways per frame
constexpr std::int32_t PATH_STEP_Y = 181;    // 1/16 cell forwards per frame, about 11 cells

Frame bench_frame;

struct CameraPoint {
    std::int32_t x;
    std::int32_t y;
    std::int32_t height; // eye height there, for the benchmarks of single passes
};

CameraPoint camera_path[CAMERA_PATH_FRAMES];

// A glide forwards and slightly sideways: over hills and valleys, about 700 cells in all.
void prepare_world() {
    world_state = WorldState{};
    world_state.frame = &bench_frame;
    build_world(BENCH_TICK);
    for (int i = 0; i < CAMERA_PATH_FRAMES; ++i) {
        world_state.camera_x = (CAMERA_START + i * PATH_STEP_X) & CAMERA_MASK;
        world_state.camera_y = (CAMERA_START + i * PATH_STEP_Y) & CAMERA_MASK;
        update_eye_height();
        camera_path[i] = {world_state.camera_x, world_state.camera_y, world_state.camera_height};
    }
}

void place_camera(const CameraPoint& point) {
    world_state.camera_x = point.x;
    world_state.camera_y = point.y;
    world_state.camera_height = point.height;
}

void count_frames(benchmark::State& state) {
    state.counters["frame"] =
        benchmark::Counter(CAMERA_PATH_FRAMES, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

template <void (*Render)()> void frames_along_path(benchmark::State& state) {
    prepare_world();
    for (auto _ : state) {
        for (const CameraPoint& point : camera_path) {
            place_camera(point);
            Render();
        }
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
    const auto plain = reporter.fastest.find("render_frame_plain");
    const auto shipped = reporter.fastest.find("render_frame");
    if (plain != reporter.fastest.end() && shipped != reporter.fastest.end()) {
        std::printf("render_frame_plain / render_frame = %.2f\n",
                    plain->second.real_ns / shipped->second.real_ns);
    }
    return 0;
}
