// The one fixed world and camera path that every timing of the renderer looks at (mirn-bench, and
// mirn-frame-timing in the native, web and Windows builds), so that their figures measure the same
// work.
#pragma once

#include "render/render.h"
#include "world/world_state.h"

#include <cstdint>

inline constexpr std::uint32_t BENCH_TICK = 0x2A17; // the one world every timing looks at
inline constexpr int CAMERA_PATH_FRAMES = 64;       // frames per pass over the camera path
inline constexpr std::int32_t PATH_STEP_X = 53;     // 1/16 cell sideways per frame
inline constexpr std::int32_t PATH_STEP_Y = 181;    // 1/16 cell forwards per frame, about 11 cells

struct CameraPoint {
    std::int32_t x;
    std::int32_t y;
    std::int32_t height; // eye height there, for the timings of single passes
};

// Builds the world into world_state with its frame at `frame`, and lays out the path: a glide
// forwards and slightly sideways, over hills and valleys, about 700 cells in all.
inline void prepare_camera_path(Frame* frame, CameraPoint (&path)[CAMERA_PATH_FRAMES]) {
    world_state = WorldState{};
    world_state.frame = frame;
    build_world(BENCH_TICK);
    for (int i = 0; i < CAMERA_PATH_FRAMES; ++i) {
        world_state.camera_x = (CAMERA_START + i * PATH_STEP_X) & CAMERA_MASK;
        world_state.camera_y = (CAMERA_START + i * PATH_STEP_Y) & CAMERA_MASK;
        update_eye_height();
        path[i] = {world_state.camera_x, world_state.camera_y, world_state.camera_height};
    }
}

// Puts the camera, and the eye height found there, at one point of the path.
inline void place_camera(const CameraPoint& point) {
    world_state.camera_x = point.x;
    world_state.camera_y = point.y;
    world_state.camera_height = point.height;
}

// Renders one frame with `render` at every point of the path, in order. Never inlined, so that
// the renderer is always called through the pointer, as a function of its own: in the web build,
// inlined into a caller that names it, the renderer became part of one large function that ran
// two to three times slower under node.
[[gnu::noinline]] inline void fly_camera_path(const CameraPoint (&path)[CAMERA_PATH_FRAMES],
                                              void (*render)()) {
    for (const CameraPoint& point : path) {
        place_camera(point);
        render();
    }
}
