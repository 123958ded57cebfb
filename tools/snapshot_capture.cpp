// The world build and the frame, captured for a picture. The raw relief only exists between
// growing it and deriving the maps (the shade is written over it), so the height map is copied at
// that point from a build run step by step in the same order as build_world.
#include "tools/snapshot_capture.h"

#include "render/render.h"
#include "world/world_state.h"

namespace {

Frame snapshot_frame; // frame memory for the renderer; the viewer's comes from its surface

SnapshotImage map_image(const Map& map) {
    SnapshotImage image;
    image.width = MAP_SIZE;
    image.height = MAP_SIZE;
    image.format = PixelFormat::grey8;
    image.pixels.assign(map, map + MAP_SAMPLES);
    return image;
}

// The frame stores blue, green, red; image files want red, green, blue.
SnapshotImage view_image(const Frame& frame) {
    SnapshotImage image;
    image.width = FRAME_WIDTH;
    image.height = FRAME_HEIGHT;
    image.format = PixelFormat::rgb24;
    image.pixels.resize(FRAME_BYTES);
    for (int i = 0; i < FRAME_BYTES; i += 3) {
        image.pixels[i] = frame.bytes[i + 2];
        image.pixels[i + 1] = frame.bytes[i + 1];
        image.pixels[i + 2] = frame.bytes[i];
    }
    return image;
}

} // namespace

SnapshotImage capture_snapshot(const SnapshotOptions& options) {
    world_state = WorldState{};
    world_state.frame = &snapshot_frame;
    switch (options.subject) {
    case SnapshotSubject::height: {
        seed_generator(options.tick);
        build_palette();
        grow_relief();
        SnapshotImage image = map_image(world_state.height_map);
        derive_maps();
        return image;
    }
    case SnapshotSubject::smooth:
        build_world(options.tick);
        return map_image(world_state.smooth_map);
    case SnapshotSubject::shade:
        build_world(options.tick);
        return map_image(world_state.shade_map);
    case SnapshotSubject::cloud:
        build_world(options.tick);
        return map_image(world_state.cloud_map);
    case SnapshotSubject::view:
        break;
    }
    build_world(options.tick);
    world_state.camera_x = options.camera_x;
    world_state.camera_y = options.camera_y;
    render_frame();
    return view_image(snapshot_frame);
}
