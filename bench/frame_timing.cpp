// mirn-frame-timing: the time per frame of both renderers over the camera path of mirn-bench,
// with nothing but the standard clock, so that the same program runs natively and in the web
// build under node and the two figures can be put side by side:
//   build/release/mirn-frame-timing
//   node --no-experimental-fetch build/web-build/mirn-frame-timing.js
//   WINEPREFIX=$(mktemp -d) WINEDEBUG=-all wine build/windows/mirn-frame-timing.exe
// Each renderer runs ROUNDS passes over the path, REPETITIONS times; the fastest repetition counts.
#include "bench/camera_path.h"
#include "render/render.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int ROUNDS = 20;
constexpr int REPETITIONS = 5;

Frame timing_frame;
CameraPoint camera_path[CAMERA_PATH_FRAMES];

// Fastest repetition's time per frame, in microseconds.
double time_per_frame(void (*render)()) {
    double fastest = 0;
    for (int repetition = 0; repetition < REPETITIONS; ++repetition) {
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < ROUNDS; ++round) {
            fly_camera_path(camera_path, render);
        }
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        const double per_frame = spent.count() / (ROUNDS * CAMERA_PATH_FRAMES);
        fastest = repetition == 0 || per_frame < fastest ? per_frame : fastest;
    }
    return fastest;
}

} // namespace

int main() {
    prepare_camera_path(&timing_frame, camera_path);
    const double shipped = time_per_frame(render_frame);
    const double plain = time_per_frame(render_frame_plain);
#if defined(__EMSCRIPTEN__)
    const char* build = "web build (WebAssembly)";
#elif defined(_WIN32)
    const char* build = "Windows build (32-bit x86, the program's renderer)";
#else
    const char* build = "native build";
#endif
    std::printf("%s, fastest of %d repetitions of %d frames, per frame:\n", build, REPETITIONS,
                ROUNDS * CAMERA_PATH_FRAMES);
    std::printf("  render_frame        %8.1f us (shipped renderer: %s)\n", shipped,
                shipped_renderer_name());
    std::printf("  render_frame_plain  %8.1f us\n", plain);
    std::printf("render_frame_plain / render_frame = %.2f\n", plain / shipped);
    std::printf("checksum %u\n", static_cast<unsigned>(timing_frame.bytes[FRAME_BYTES / 2]));
    return 0;
}
