// Animated pictures for mirn-snapshot: every frame of a recorded flight, or of a straight glide,
// rendered and written as an animated GIF (tools/image_gif.h) whose colour table is the world's
// palette, so each pixel is stored as the palette entry it shows and the picture is exact.
//
// Frame times: a flight's first frame, the start view, is shown from 0 ms, each later one from
// its move's time, and the last until the flight's end; a glide's frames are GLIDE_FRAME_MS
// apart. Each delay is the difference of the times rounded to 1/100 s, so the rounding never
// piles up: the total is the flight's length to within 5 ms.
#pragma once

#include "tools/snapshot_options.h"

#include <cstdint>
#include <string>

// Writes the animation that options ask for (motion flight or glide) to options.output. On any
// failure (a flight file that cannot be read or is malformed, a write that fails) leaves no file
// and sets *error to one line.
bool write_snapshot_animation(const SnapshotOptions& options, std::string* error);

// The GIF delay, in 1/100 s, of a frame shown from from_ms until to_ms (to_ms >= from_ms).
int frame_delay_cs(std::uint64_t from_ms, std::uint64_t to_ms);
