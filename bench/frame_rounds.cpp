// mirn-bench-rounds: rounds of frames over mirn-bench's camera path, one at a time on request, so
// that a driver can time the same work in two programs in turns (bench/web_frame_timing.py: this
// program natively against the same one under node, or against the page's own program in
// Chromium) and take the ratio of each round. Built natively and in the web build. Natively it
// reads one command a line on standard input and answers each with one line:
//   path                 "TICK X Y STEP_X STEP_Y FRAMES": the world and the camera path
//   shipped PASSES       "NANOSECONDS CHECKSUM": PASSES passes over the path with render_frame,
//                        and the 32-bit FNV-1a hash of the path's last frame
//   plain PASSES         the same with render_frame_plain
// and ends at the end of its input. In the web build the same answers come from the functions
// below, which bench/rounds_node.js calls for the same commands under node (whose standard input
// a WebAssembly program cannot wait on). Times are the monotonic clock's: the page side can have
// no other, and both sides of a ratio are taken alike.
#include "bench/camera_path.h"
#include "render/render.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#define ROUNDS_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define ROUNDS_EXPORT
#endif

namespace {

Frame rounds_frame;
CameraPoint camera_path[CAMERA_PATH_FRAMES];

double now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

} // namespace

extern "C" {

// The world and the path, field by field as the path command prints them (0..5).
ROUNDS_EXPORT std::int32_t rounds_path(int field) {
    const std::int32_t fields[] = {static_cast<std::int32_t>(BENCH_TICK),
                                   CAMERA_START,
                                   CAMERA_START,
                                   PATH_STEP_X,
                                   PATH_STEP_Y,
                                   CAMERA_PATH_FRAMES};
    return field >= 0 && field < 6 ? fields[field] : -1;
}

// Nanoseconds for `passes` passes over the path with render_frame (plain 0) or
// render_frame_plain (plain 1).
ROUNDS_EXPORT double rounds_time(int plain, int passes) {
    void (*render)() = plain != 0 ? render_frame_plain : render_frame;
    const double start = now_ns();
    for (int pass = 0; pass < passes; ++pass) {
        fly_camera_path(camera_path, render);
    }
    return now_ns() - start;
}

// FNV-1a over the last frame's bytes, as the measuring page hashes the page's frame.
ROUNDS_EXPORT std::uint32_t rounds_checksum() {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : rounds_frame.bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}
}

int main() {
    prepare_camera_path(&rounds_frame, camera_path);
#if !defined(__EMSCRIPTEN__)
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char command[16] = {};
        int passes = 0;
        const int fields = std::sscanf(line, "%15s %d", command, &passes);
        if (fields == 1 && std::strcmp(command, "path") == 0) {
            std::printf("%d %d %d %d %d %d\n", rounds_path(0), rounds_path(1), rounds_path(2),
                        rounds_path(3), rounds_path(4), rounds_path(5));
        } else if (fields == 2 && passes > 0 &&
                   (std::strcmp(command, "shipped") == 0 || std::strcmp(command, "plain") == 0)) {
            const double spent = rounds_time(std::strcmp(command, "plain") == 0, passes);
            std::printf("%.0f %u\n", spent, static_cast<unsigned>(rounds_checksum()));
        } else {
            std::fprintf(stderr, "mirn-bench-rounds: unknown command: %s", line);
            return 2;
        }
        std::fflush(stdout);
    }
#endif
    return 0;
}
