// Sweeps distinct worlds and renders each from cameras at the edges of the arithmetic: the start
// position, both ends of the camera range, cell corners, last sixteenths, and the world's highest
// ground, where the eye height clamps. Every frame must be written completely and the shipped and
// reference renderers must agree byte for byte. Under the sanitizers any overflow, bad shift or
// out-of-bounds access stops the run.
//
//   world_sweep FIRST_SEED LAST_SEED STEP    odd seeds FIRST_SEED, FIRST_SEED + STEP, ... <= LAST
#include "common/strict_decimal.h"
#include "render/render.h"
#include "tests/support/world_fixture.h"

#include <cstdio>
#include <cstring>

namespace {

Frame first_render;

struct Camera {
    const char* name;
    std::int32_t x;
    std::int32_t y;
};

bool parse(const char* text, long* value) {
    std::int64_t number = 0;
    if (parse_decimal(text, 0, 65535, &number) != DecimalResult::ok) {
        return false;
    }
    *value = static_cast<long>(number);
    return true;
}

// Column and row of the highest smoothed sample (the first, in index order, of equal maxima).
void highest_ground(std::int32_t* x, std::int32_t* y) {
    int best = 0;
    for (int i = 1; i < MAP_SAMPLES; ++i) {
        if (world_state.smooth_map[i] > world_state.smooth_map[best]) {
            best = i;
        }
    }
    *x = best & 255;
    *y = best >> 8;
}

// Renders one camera three ways; returns an empty string or what went wrong.
const char* check_camera(const Camera& camera, std::int32_t highest_sample) {
    world_state.camera_x = camera.x;
    world_state.camera_y = camera.y;
    std::memset(&test_frame, 0x00, sizeof test_frame);
    render_frame();
    std::memcpy(&first_render, &test_frame, sizeof test_frame);
    const std::int32_t eye = world_state.camera_height;
    if (eye < EYE_CLEARANCE || eye > EYE_CEILING) {
        return "eye height out of range";
    }
    if (highest_sample >= 231 && eye != EYE_CEILING) {
        return "eye height not clamped over high ground";
    }
    std::memset(&test_frame, 0xFF, sizeof test_frame);
    render_frame();
    if (std::memcmp(&first_render, &test_frame, sizeof test_frame) != 0) {
        return "frame not written completely";
    }
    std::memset(&test_frame, 0xA5, sizeof test_frame);
    render_frame_plain();
    if (world_state.camera_height != eye ||
        std::memcmp(&first_render, &test_frame, sizeof test_frame) != 0) {
        return "shipped and reference renderers differ";
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    long first = 0, last = 0, step = 0;
    if (argc != 4 || !parse(argv[1], &first) || !parse(argv[2], &last) || !parse(argv[3], &step) ||
        first < 1 || last > 65535 || first % 2 == 0 || step < 2 || step % 2 != 0) {
        std::fprintf(stderr, "usage: world_sweep FIRST_SEED LAST_SEED STEP (odd seeds 1..65535, "
                             "even step)\n");
        return 2;
    }
    reset_world_state();
    long worlds = 0, failures = 0, clamped_worlds = 0;
    for (long seed = first; seed <= last; seed += step) {
        build_world(static_cast<std::uint32_t>(seed));
        std::int32_t high_x = 0, high_y = 0;
        highest_ground(&high_x, &high_y);
        const std::int32_t high_sample = world_state.smooth_map[high_y * 256 + high_x];
        clamped_worlds += high_sample >= 231 ? 1 : 0;
        // A second pick from the seed itself so that corners and sixteenths vary across worlds.
        const std::int32_t cx = static_cast<std::int32_t>((seed * 40503) & 0xFFF0);
        const std::int32_t cy = static_cast<std::int32_t>((seed * 9973) & 0xFFF0);
        const Camera cameras[] = {
            {"start", CAMERA_START, CAMERA_START},
            {"origin", 0, 0},
            {"far_corner", 65535, 65535},
            {"cell_corner", cx, cy},
            {"last_sixteenths", cx | 15, cy | 15},
            {"mixed_fractions", cx | 15, cy},
            {"highest_ground", high_x * 16, high_y * 16},
            {"beside_highest_ground", (high_x * 16 + 65535) & 0xFFFF, (high_y * 16 + 15) & 0xFFFF},
        };
        for (const Camera& camera : cameras) {
            const bool on_peak = camera.x == high_x * 16 && camera.y == high_y * 16;
            const char* problem = check_camera(camera, on_peak ? high_sample : -1);
            if (*problem != '\0') {
                std::fprintf(stderr, "seed %ld, camera %s (%d, %d): %s\n", seed, camera.name,
                             camera.x, camera.y, problem);
                ++failures;
            }
        }
        ++worlds;
    }
    std::printf("%ld worlds swept (%ld with the eye clamped over their highest ground), seeds "
                "%ld..%ld step %ld: %ld failures\n",
                worlds, clamped_worlds, first, last, step, failures);
    return failures == 0 ? 0 : 1;
}
