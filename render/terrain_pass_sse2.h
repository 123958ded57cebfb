// The SSE2 renderer's terrain pass (terrain_pass_sse2.cpp): the terrain found near to far in
// groups of eight columns, and the buffers it leaves for the painters of frame_compose_sse2.h.
// Internal to render/, for targets with SSE2 (x86-64, and 32-bit x86 built with -msse2):
// terrain_pass() and render_frame() pick it at compile time; elsewhere only the plain passes
// exist and this header declares nothing.
//
// Same results as the plain passes: the same frame bytes, camera_height as update_eye_height
// sets it, and column_top / column_shade left as terrain_pass_plain leaves them. It covers eye
// heights 0..65535 and shades 0..63, which is every world build_world makes; for anything else
// it runs the plain passes. Scratch memory is file-static in render/, no heap.
#pragma once

#include "render/sample_log.h"
#include "world/world_state.h"

#include <cstdint>

#if defined(__SSE2__)

namespace terrain_fast {

inline constexpr int LANES = GROUP_COLUMNS;        // columns handled together
inline constexpr int GROUPS = FRAME_WIDTH / LANES; // column groups across the frame

// What find_terrain leaves for the painters.
extern std::uint8_t terrain_index[GROUPS][FRAME_HEIGHT + 2]
                                 [LANES];        // palette indices; 200, 201 spare
extern std::int16_t terrain_cover[FRAME_WIDTH];  // per column, rows below this one are terrain
extern std::int16_t group_lowest_cover[GROUPS];  // smallest terrain_cover in each group
extern std::int16_t group_highest_cover[GROUPS]; // largest terrain_cover in each group

// Finds every terrain pixel of the frame and sets column_top / column_shade; writes no pixel.
// Returns false, having changed nothing, when the plain pass has to run instead.
bool find_terrain();

// find_terrain, recording the map rows it reads and the group samples it takes into log.
bool find_terrain_recording(SampleLog& log);

} // namespace terrain_fast

// The terrain pass: find_terrain, then paint_terrain_rows (or the plain pass).
void terrain_pass_sse2();

// Bytes of static scratch and read-only tables the whole SSE2 renderer uses (this pass and the
// painters).
std::int32_t terrain_scratch_bytes();

#endif
