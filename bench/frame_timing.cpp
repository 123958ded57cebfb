// mirn-frame-timing: both renderers over the camera path of mirn-bench, timed in turns as
// mirn-bench times them (renderer_ratio.h), with nothing but the standard library, so that the
// same program runs natively, in the web build under node and in the Windows build under Wine and
// the figures can be put side by side:
//   build/release/mirn-frame-timing
//   node --no-experimental-fetch build/web-build/mirn-frame-timing.js
//   WINEPREFIX=$(mktemp -d) WINEDEBUG=-all wine build/windows/mirn-frame-timing.exe
#include "bench/camera_path.h"
#include "bench/renderer_ratio.h"
#include "render/render.h"

#include <cstdio>

namespace {

Frame timing_frame;
CameraPoint camera_path[CAMERA_PATH_FRAMES];

} // namespace

int main() {
#if defined(__EMSCRIPTEN__)
    const char* build = "web build (WebAssembly)";
#elif defined(_WIN32)
    const char* build = "Windows build (32-bit x86, the program's renderer)";
#else
    const char* build = "native build";
#endif
    prepare_camera_path(&timing_frame, camera_path);
    std::printf("%s, shipped renderer: %s, %d passes of %d frames a renderer a round\n", build,
                shipped_renderer_name(), PATHS_PER_TURN, CAMERA_PATH_FRAMES);
    print_renderer_ratio(renderer_ratio(camera_path));
    std::printf("checksum %u\n", static_cast<unsigned>(timing_frame.bytes[FRAME_BYTES / 2]));
    return 0;
}
