// The frame renderer: turns the camera position and the maps of world_state into one complete
// 256 x 200 frame in world_state.frame. Integer fixed point only; no heap, no threads.
//
// Writes only camera_height, column_top, column_shade and the frame. world_state.frame must point
// at frame memory before any call. Every call to render_frame writes every pixel of the frame.
// The *_plain functions are the reference renderer, written step by step as the algorithm reads;
// any faster implementation must match them byte for byte.
#pragma once

#include <cstdint>

inline constexpr int CLOUD_ROWS = 96;         // frame rows 0..95 show the cloud ceiling
inline constexpr int SKY_ROWS = 136;          // the sky pass writes rows 0..135
inline constexpr int TERRAIN_SLICES = 200;    // depth slices per frame
inline constexpr int FARTHEST_DEPTH = 3200;   // 1/16 cell, 200 cells ahead
inline constexpr int DEPTH_STEP = 16;         // 1/16 cell between slices
inline constexpr int EYE_CLEARANCE = 6400;    // 8.8, 25 height units above the ground
inline constexpr int EYE_CEILING = 65535;     // 8.8, highest eye height
inline constexpr int MIDDLE_ALTITUDE = 25600; // 8.8, 100 height units: green below, brown above
inline constexpr int HIGH_ALTITUDE = 43520;   // 8.8, 170 height units: grey-white above

// Sets camera_height (8.8, 6400..65535) from the smoothed relief under the camera.
void update_eye_height();

// Writes frame rows 0..135: cloud ceiling (0..95) and horizon band (96..135). Needs camera_height.
void sky_pass();

// Writes, in every column, every row below the farthest slice's ground point (at least 121..199).
// The shipped implementation (SSE2 where the target has it): same pixels, same column state.
void terrain_pass();

// Reference terrain pass: the algorithm step by step, far slices first.
void terrain_pass_plain();

// The complete frame, with the shipped passes: the same bytes and eye height as render_frame_plain.
void render_frame();

// Eye height, sky, terrain: the complete frame, with the reference terrain pass.
void render_frame_plain();

// Which terrain pass and frame composition render_frame and terrain_pass use on this target:
// "SSE2" or "plain".
const char* shipped_renderer_name();

// Bytes of static scratch memory and tables the shipped renderer uses beyond world_state
// (0 for the plain one).
std::int32_t shipped_renderer_scratch_bytes();
