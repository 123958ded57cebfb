// Animated pictures for mirn-snapshot: a recorded flight, or a straight glide, rendered and
// written as an animated GIF (tools/image_gif.h) whose colour table is the world's palette, so
// each pixel is stored as the palette entry it shows and the picture is exact.
//
// A flight is sampled at fixed instants, options.fps a second: the frame at each instant is the
// view from the camera after the last move at or before it, shown until the next instant, the last
// until the flight's end. With fps 0 there is a frame for every move instead, as the viewer drew
// them: the start view from 0 ms, each later one from its move's time. A glide's frames are
// GLIDE_FRAME_MS apart. A frame identical to the one before is not repeated: the one before is
// shown for longer. Each delay is the difference of the times rounded to 1/100 s, so the rounding
// never piles up: the total is the flight's length to within 5 ms.
#pragma once

#include "tools/snapshot_options.h"

#include <cstdint>
#include <string>

// Writes the animation that options ask for (motion flight or glide) to options.output. On any
// failure (a flight file that cannot be read or is malformed, a write that fails) leaves no file
// and sets *error to one line.
bool write_snapshot_animation(const SnapshotOptions& options, std::string* error);

// The time, in 1/100 s, that a frame shown from from_us until to_us (microseconds, to_us >=
// from_us) is given: the difference of the two times, each rounded to 1/100 s.
std::uint64_t frame_delay_cs(std::uint64_t from_us, std::uint64_t to_us);
