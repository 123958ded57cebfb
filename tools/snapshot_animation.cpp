// Flights and glides as frame sequences: each frame is rendered as palette indices, enlarged,
// and handed to the GIF writer one frame late, once the time the next different frame
// appears (and so its delay) is known. Times are in microseconds, since instants 1/30 s (or 1/7 s)
// apart fall between whole milliseconds.
#include "tools/snapshot_animation.h"

#include "common/pixel_enlarge.h"
#include "flight/flight_file.h"
#include "render/render.h"
#include "tools/flight_input.h"
#include "tools/image_gif.h"
#include "world/world_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

Frame animation_frame; // frame memory for the renderer

// Every pixel the renderer writes is the palette colour of the entry it chose. With each entry's
// colour set to the entry itself (blue byte, green and red 0), the frame's blue bytes are the
// entries, and no pixel has to be looked up again by its colour. (The palette's 256 colours all
// differ, so these are the very entries a search by colour would find.)
void render_entries_as_colours() {
    for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
        world_state.palette[entry] = static_cast<Colour>(entry);
    }
}

// A flight or glide being written: the world, the GIF and the frame waiting for its delay.
struct Animation {
    const SnapshotOptions* options = nullptr;
    GifAnimation gif;
    std::vector<std::uint8_t> entries;  // the view just rendered, as palette entries
    std::vector<std::uint8_t> pending;  // the last different view, as palette entries
    std::vector<std::uint8_t> enlarged; // the pending view enlarged for the GIF, at scales above 1
    std::uint64_t pending_us = 0;       // when it appeared
    std::int32_t last_x = -1;           // the camera of the view last rendered, 1/16 map cell
    std::int32_t last_y = -1;
    bool has_pending = false;
    std::string error;
};

bool begin(Animation* animation, std::uint32_t tick) {
    world_state = WorldState{};
    world_state.frame = &animation_frame;
    build_world(tick);
    std::uint32_t colours[GIF_COLOURS];
    for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
        colours[entry] = world_state.palette[entry] & 0x00FFFFFFu;
    }
    render_entries_as_colours();
    const int scale = animation->options->scale;
    return begin_gif_animation(animation->options->output, FRAME_WIDTH * scale,
                               FRAME_HEIGHT * scale, colours, &animation->gif, &animation->error);
}

// Hands the pending view to the GIF, shown until until_us; a delay longer than one GIF frame can
// hold goes on in repeats of it, which the GIF stores as next to nothing.
bool flush_pending(Animation* animation, std::uint64_t until_us) {
    if (!animation->has_pending) {
        return true;
    }
    animation->has_pending = false;
    std::uint64_t delay_cs = frame_delay_cs(animation->pending_us, until_us);
    do {
        const int part =
            delay_cs > GIF_MAX_DELAY_CS ? GIF_MAX_DELAY_CS : static_cast<int>(delay_cs);
        const std::uint8_t* frame =
            animation->options->scale == 1 ? animation->pending.data() : animation->enlarged.data();
        if (!add_gif_frame(&animation->gif, frame, part, &animation->error)) {
            return false;
        }
        delay_cs -= static_cast<std::uint64_t>(part);
    } while (delay_cs > 0);
    return true;
}

// Renders the view from the camera, to be shown from at_us on.
bool show(Animation* animation, std::int32_t camera_x, std::int32_t camera_y, std::uint64_t at_us) {
    if (animation->has_pending && camera_x == animation->last_x && camera_y == animation->last_y) {
        return true; // the view is the camera's alone: a still flight costs no rendering
    }
    animation->last_x = camera_x;
    animation->last_y = camera_y;
    world_state.camera_x = camera_x;
    world_state.camera_y = camera_y;
    render_frame();
    std::vector<std::uint8_t>& entries = animation->entries;
    entries.resize(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
    const std::uint8_t* blue = animation_frame.bytes; // blue, green, red: the entry, 0, 0
    for (std::uint8_t& entry : entries) {
        entry = *blue;
        blue += 3;
    }
    if (animation->has_pending && entries == animation->pending) {
        return true; // the same picture: the pending one is shown for longer
    }
    if (!flush_pending(animation, at_us)) {
        return false;
    }
    animation->pending.swap(entries);
    const int scale = animation->options->scale;
    if (scale > 1) {
        animation->enlarged.resize(animation->pending.size() * static_cast<std::size_t>(scale) *
                                   static_cast<std::size_t>(scale));
        enlarge_pixels(animation->pending.data(), FRAME_WIDTH, FRAME_WIDTH, FRAME_HEIGHT, 1, scale,
                       animation->enlarged.data());
    }
    animation->pending_us = at_us;
    animation->has_pending = true;
    return true;
}

bool end(Animation* animation, std::uint64_t at_us) {
    return flush_pending(animation, at_us) &&
           finish_gif_animation(&animation->gif, &animation->error);
}

bool glide(Animation* animation) {
    const SnapshotOptions& options = *animation->options;
    if (!begin(animation, options.tick)) {
        return false;
    }
    FlightMove step;
    step.dx = options.glide_dx;
    step.dy = -options.glide_dy; // forward is the pointer's way up
    std::int32_t x = options.camera_x;
    std::int32_t y = options.camera_y;
    for (int frame = 0; frame < options.frames; ++frame) {
        if (!show(animation, x, y, std::uint64_t{GLIDE_FRAME_MS} * 1000 * frame)) {
            return false;
        }
        steer_by_move(&x, &y, step);
    }
    return end(animation, std::uint64_t{GLIDE_FRAME_MS} * 1000 * options.frames);
}

// The first pass: the whole file read and checked, holding one line at a time, before anything
// is written, so a fault on the last of millions of lines costs a read of the file, not a GIF
// written up to it. The caller rewinds for the second pass.
bool check_flight(std::FILE* in, const std::string& path, std::string* error) {
    FlightVisitor visitor;
    visitor.on_header = [](const FlightHeader&) { return true; };
    visitor.on_move = [](const FlightMove&) { return true; };
    visitor.on_end = [](std::uint32_t) { return true; };
    std::string malformed;
    if (!read_flight(in, visitor, &malformed)) {
        *error = path + ": " + malformed;
        return false;
    }
    return true;
}

bool flight(Animation* animation) {
    FlightInput input;
    if (!open_flight_input(animation->options->flight_path, &input, &animation->error)) {
        return false;
    }
    const std::string& path = input.name;
    std::FILE* in = input.stream;
    if (!check_flight(in, path, &animation->error) ||
        !rewind_flight_input(&input, &animation->error)) {
        close_flight_input(&input);
        return false;
    }
    std::int32_t x = CAMERA_START;
    std::int32_t y = CAMERA_START;
    const std::uint64_t fps = static_cast<std::uint64_t>(animation->options->fps);
    std::uint64_t sampled = 0; // frames shown so far at the fixed instants
    // The instant of frame `index`, rounded down to the microsecond; a move at ms is at or before
    // it exactly when ms * 1000 <= instant(index), as the move's time is whole microseconds.
    const auto instant_us = [fps](std::uint64_t index) { return index * 1000000 / fps; };
    // Shows the frames of the instants before until_us, from the camera as it is now.
    const auto sample_until = [&](std::uint64_t until_us) {
        for (; instant_us(sampled) < until_us; ++sampled) {
            if (!show(animation, x, y, instant_us(sampled))) {
                return false;
            }
        }
        return true;
    };
    FlightVisitor visitor;
    visitor.on_header = [&](const FlightHeader& read) {
        x = read.camera_x; // where the eye started: named in the file, or the designed start
        y = read.camera_y;
        return begin(animation, read.tick) && (fps != 0 || show(animation, x, y, 0));
    };
    visitor.on_move = [&](const FlightMove& move) {
        const std::uint64_t move_us = std::uint64_t{move.ms} * 1000;
        if (fps != 0 && !sample_until(move_us)) {
            return false;
        }
        steer_by_move(&x, &y, move);
        return fps != 0 || show(animation, x, y, move_us);
    };
    visitor.on_end = [&](std::uint32_t ms) {
        const std::uint64_t end_us = std::uint64_t{ms} * 1000;
        if (fps != 0 && (!sample_until(end_us) || (sampled == 0 && !show(animation, x, y, 0)))) {
            return false; // a flight of no length still has its one view
        }
        return end(animation, end_us);
    };
    std::string malformed;
    const bool written = read_flight(in, visitor, &malformed);
    close_flight_input(&input);
    if (!malformed.empty()) {
        // Only a file changed since the first pass gets here.
        animation->error = path + ": " + malformed;
    }
    return written;
}

} // namespace

std::uint64_t frame_delay_cs(std::uint64_t from_us, std::uint64_t to_us) {
    return (to_us + 5000) / 10000 - (from_us + 5000) / 10000;
}

bool write_snapshot_animation(const SnapshotOptions& options, std::string* error) {
    Animation animation;
    animation.options = &options;
    const bool written =
        options.motion == SnapshotMotion::glide ? glide(&animation) : flight(&animation);
    if (!written) {
        abandon_gif_animation(&animation.gif);
        *error = animation.error;
    }
    return written;
}
