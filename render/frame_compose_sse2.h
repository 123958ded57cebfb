// The SSE2 renderer's painters (frame_compose_sse2.cpp): the terrain that find_terrain
// (terrain_pass_sse2.h) found, written into the frame alone or with the sky around it, and the
// whole SSE2 frame. Internal to render/, for targets with SSE2, like terrain_pass_sse2.h; the
// same bytes as the plain passes.
#pragma once

#include "render/sample_log.h"

#include <cstdint>

#if defined(__SSE2__)

namespace terrain_fast {

// Copies the terrain pixels found by find_terrain into the frame; touches no other pixel.
void paint_terrain_rows();

// Writes the whole frame: sky and the terrain found by find_terrain, each pixel once.
void compose_frame();

// Bytes of static scratch and tables the painters use (compose_frame, paint_terrain_rows).
std::int32_t compose_scratch_bytes();

} // namespace terrain_fast

// The whole frame: eye height, find_terrain, compose_frame (or the plain passes).
void render_frame_sse2();

// render_frame_sse2 with find_terrain_recording; false when it ran the plain passes.
bool render_frame_sse2_recording(SampleLog& log);

#endif
