// mirn-bench-instructions: one piece of mirn-bench's work, done once inside counted_work() and
// nowhere else, for an instruction counter to count: bench/count_instructions.sh runs it under
// valgrind's callgrind, collecting only inside counted_work(), and prints the instructions per
// frame (per build for build_world). Counted instructions do not move with the machine's load,
// so a change in the renderer shows as a change in this number.
//
//   build/release/mirn-bench-instructions WORK     WORK: one of the names in WORKS below
//
// A renderer's work is one pass over mirn-bench's camera path, after one pass uncounted, so that
// tables made on first use are not counted; build_world's is one build after one uncounted.
#include "bench/camera_path.h"
#include "bench/render_floor.h"
#include "render/render.h"
#include "world/world_state.h"

#include <cstdio>
#include <cstring>

namespace {

Frame counted_frame;
CameraPoint camera_path[CAMERA_PATH_FRAMES];
FloorFrame floor_frames[CAMERA_PATH_FRAMES];

void fly_render_frame() {
    fly_camera_path(camera_path, render_frame);
}

void fly_render_frame_plain() {
    fly_camera_path(camera_path, render_frame_plain);
}

void fly_render_floor() {
    fly_floor_path(floor_frames);
}

void build_bench_world() {
    build_world(BENCH_TICK);
}

struct Work {
    const char* name;
    void (*run)();
    int units; // frames (or builds) one run does
};

const Work WORKS[] = {
    {"render_frame", fly_render_frame, CAMERA_PATH_FRAMES},
    {"render_frame_plain", fly_render_frame_plain, CAMERA_PATH_FRAMES},
    {"render_floor", fly_render_floor, CAMERA_PATH_FRAMES},
    {"build_world", build_bench_world, 1},
};

} // namespace

// The one place the counter collects in; kept out of line so that it exists to be named.
extern "C" [[gnu::noinline]] void counted_work(void (*run)()) {
    run();
    __asm__ volatile("" ::: "memory");
}

int main(int argc, char** argv) {
    if (argc == 2) {
        for (const Work& work : WORKS) {
            if (std::strcmp(argv[1], work.name) == 0) {
                prepare_camera_path(&counted_frame, camera_path);
                if (work.run == fly_render_floor && !record_floor_path(camera_path, floor_frames)) {
                    std::fprintf(stderr, "%s: no floor on this target\n", argv[0]);
                    return 1;
                }
                work.run();
                counted_work(work.run);
                std::printf("%s: %d units counted (checksum %u)\n", work.name, work.units,
                            static_cast<unsigned>(counted_frame.bytes[FRAME_BYTES / 2]));
                return 0;
            }
        }
    }
    std::fprintf(stderr, "usage: %s WORK\nWORK:", argv[0]);
    for (const Work& work : WORKS) {
        std::fprintf(stderr, " %s", work.name);
    }
    std::fprintf(stderr, "\n");
    return 2;
}
