// The preview's picture: the frame reduced by a whole factor to fit the small window Windows
// gives a screensaver's preview, and centred in it as the view is centred on the screen
// (common/view_placement.h). Each preview pixel is the mean, rounded down, of one block of
// factor x factor frame pixels, channel by channel; the factor is the least that makes the
// reduced frame fit the window, and blocks cut by the frame's right or bottom edge are left out.
// At factor 1 the preview is the frame itself. Plain integer arithmetic, no platform header.
#pragma once

#include "world/world_state.h"

#include <cstdint>

// The most bytes a reduced frame takes: the frame itself, at factor 1.
inline constexpr int PREVIEW_MAX_BYTES = FRAME_BYTES;

// Where and how large the reduced frame is in a window of the given size (pixels).
struct PreviewLayout {
    int factor; // frame pixels per preview pixel, on each axis; 0: the window has no room
    int width;  // preview pixels across: FRAME_WIDTH / factor
    int height; // preview rows: FRAME_HEIGHT / factor
    int left;   // where it starts in the window
    int top;
    int stride; // bytes from one row to the next: three a pixel, padded to a multiple of 4
};

// The layout for a window of window_width x window_height pixels; factor 0 when either is 0 or
// less.
PreviewLayout preview_layout(int window_width, int window_height);

// Writes frame, reduced as layout says, into pixels (at least layout.stride * layout.height
// bytes): rows top first, each pixel blue, green, red, as the frame's.
void reduce_frame(const Frame& frame, const PreviewLayout& layout, std::uint8_t* pixels);
