// The world build and the frame, captured for a picture. The raw relief only exists between
// growing it and deriving the maps (the shade is written over it), so the height map is the copy
// the build hands out on the way.
#include "tools/snapshot_capture.h"

#include "render/picture_pixels.h"
#include "render/render.h"
#include "tools/snapshot_sheet.h"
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

SnapshotImage view_image(const Frame& frame) {
    SnapshotImage image;
    image.width = FRAME_WIDTH;
    image.height = FRAME_HEIGHT;
    image.format = PixelFormat::rgb24;
    image.pixels.resize(FRAME_BYTES);
    frame_pixels(frame.bytes, FRAME_WIDTH * FRAME_HEIGHT, PixelOrder::rgb, image.pixels.data());
    return image;
}

// The shade and the cloud entries use a quarter of the grey scale or less: stretched, so that
// their relief can be seen.
SnapshotImage stretched(SnapshotImage image, SnapshotSubject subject) {
    const MapName map = subject == SnapshotSubject::height   ? MapName::height
                        : subject == SnapshotSubject::smooth ? MapName::smooth
                        : subject == SnapshotSubject::shade  ? MapName::shade
                                                             : MapName::cloud;
    for (std::uint8_t& sample : image.pixels) {
        sample = stretched_sample(map, sample);
    }
    return image;
}

SnapshotImage palette_strip() {
    SnapshotImage image;
    image.width = PALETTE_SIZE;
    image.height = PALETTE_STRIP_HEIGHT;
    image.format = PixelFormat::rgb24;
    image.pixels.resize(PALETTE_SIZE * PALETTE_STRIP_HEIGHT * bytes_per_pixel(PixelOrder::rgb));
    palette_strip_pixels(world_state.palette, PALETTE_STRIP_HEIGHT, PixelOrder::rgb,
                         image.pixels.data());
    return image;
}

// One pass of the renderer alone, on a black frame, as render_frame would run it.
SnapshotImage pass_image(const SnapshotOptions& options) {
    build_world(options.tick);
    world_state.camera_x = options.camera_x;
    world_state.camera_y = options.camera_y;
    snapshot_frame = Frame{};
    update_eye_height();
    if (options.subject == SnapshotSubject::sky) {
        sky_pass();
    } else {
        terrain_pass();
    }
    return view_image(snapshot_frame);
}

SnapshotImage map_capture(const SnapshotOptions& options) {
    if (options.subject == SnapshotSubject::height) {
        static Map raw_relief;
        build_world(options.tick, raw_relief);
        return map_image(raw_relief);
    }
    build_world(options.tick);
    const Map& map = options.subject == SnapshotSubject::smooth  ? world_state.smooth_map
                     : options.subject == SnapshotSubject::shade ? world_state.shade_map
                                                                 : world_state.cloud_map;
    return map_image(map);
}

} // namespace

SnapshotImage capture_snapshot(const SnapshotOptions& options) {
    world_state = WorldState{};
    world_state.frame = &snapshot_frame;
    switch (options.subject) {
    case SnapshotSubject::height:
    case SnapshotSubject::smooth:
    case SnapshotSubject::shade:
    case SnapshotSubject::cloud: {
        SnapshotImage image = map_capture(options);
        return options.stretch ? stretched(image, options.subject) : image;
    }
    case SnapshotSubject::sky:
    case SnapshotSubject::terrain:
        return pass_image(options);
    case SnapshotSubject::palette:
        build_palette();
        return palette_strip();
    case SnapshotSubject::sheet:
        return sheet_image(options.sheet_first, options.sheet_count, options.sheet_columns);
    case SnapshotSubject::view:
        break;
    }
    build_world(options.tick);
    world_state.camera_x = options.camera_x;
    world_state.camera_y = options.camera_y;
    render_frame();
    return view_image(snapshot_frame);
}
