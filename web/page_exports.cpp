// What the gallery and the explainer pages call in the viewer's own WebAssembly: the world build,
// the frame and its passes, and the maps and palette they read, so every picture on those pages
// is drawn by the code the viewer runs. Those pages load the program without starting it
// (Module.noInitialRun), so the one world record is theirs alone.
//
// Every picture lands in page_frame, never in the frame memory the running program shows. The
// pointers returned stay valid for the life of the page: they point into static storage.
#include "render/render.h"
#include "world/camera_steering.h"
#include "world/world_state.h"

#include <emscripten/emscripten.h>

#include <cstdint>

namespace {

Frame page_frame; // 256 x 200, blue, green, red: the last picture asked for
Map raw_relief;   // the height map as grown, kept because the shade is written over it

// The camera as the program keeps it: 1/16 cell, wrapped to 0..65535.
void place_camera(std::int32_t camera_x, std::int32_t camera_y) {
    world_state.camera_x = camera_x & CAMERA_MASK;
    world_state.camera_y = camera_y & CAMERA_MASK;
    world_state.frame = &page_frame;
}

} // namespace

extern "C" {

// Grows the world of `tick` exactly as the program's start-up does, keeping a copy of the raw
// relief on the way; the camera goes back to the start position.
EMSCRIPTEN_KEEPALIVE void page_build_world(std::uint32_t tick) {
    world_state = WorldState{};
    world_state.frame = &page_frame;
    build_world(tick, raw_relief);
}

// The complete view from the camera, as the program renders it; returns the frame's bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_render_view(std::int32_t camera_x,
                                                          std::int32_t camera_y) {
    place_camera(camera_x, camera_y);
    render_frame();
    return page_frame.bytes;
}

// One pass alone on a black frame (pass 0: sky, 1: terrain), after the eye height for the camera.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_render_pass(std::int32_t camera_x,
                                                          std::int32_t camera_y, int pass) {
    place_camera(camera_x, camera_y);
    page_frame = Frame{};
    update_eye_height();
    if (pass == 0) {
        sky_pass();
    } else {
        terrain_pass();
    }
    return page_frame.bytes;
}

// The camera after a pointer offset from CURSOR_HOME (screen pixels, right and down), by the
// viewer's own steering rule; returns camera_y * 65536 + camera_x.
EMSCRIPTEN_KEEPALIVE std::uint32_t page_steer(std::int32_t camera_x, std::int32_t camera_y,
                                              std::int32_t offset_right, std::int32_t offset_down) {
    std::int32_t x = camera_x & CAMERA_MASK;
    std::int32_t y = camera_y & CAMERA_MASK;
    steer_camera(&x, &y, static_cast<std::uint32_t>(offset_right),
                 static_cast<std::uint32_t>(offset_down));
    return static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x);
}

// The eye height (8.8) of the last view or pass.
EMSCRIPTEN_KEEPALIVE std::int32_t page_eye_height() {
    return world_state.camera_height;
}

// A map's 65,536 samples: 0 height (as grown), 1 smooth, 2 shade, 3 cloud.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_map(int which) {
    switch (which) {
    case 0:
        return raw_relief;
    case 1:
        return world_state.smooth_map;
    case 2:
        return world_state.shade_map;
    default:
        return world_state.cloud_map;
    }
}

// The 256 palette colours, 0x00RRGGBB in the low three bytes of each 32-bit entry.
EMSCRIPTEN_KEEPALIVE const Colour* page_palette() {
    return world_state.palette;
}
}
