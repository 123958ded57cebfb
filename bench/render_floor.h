// The floor under render_frame: the least work the shipped renderer's own method needs for a
// frame, done with nothing else, so that mirn-bench can print how far the renderer is above it.
// A floor frame reads the 200 map rows the slices sample, both maps, into rows of height-shade
// pairs as the renderer reads them; loads every sample the renderer took of that frame (both
// cells of each of the eight columns of every group sample, as recorded by
// render_frame_recording_samples); and writes every pixel of the frame once, sixteen bytes a
// store. It computes nothing from what it loads beyond folding it into the bytes it writes, so
// that no load can be left out.
//
// Only where the shipped renderer samples groups of columns (SSE2): elsewhere there is no such
// method and no floor.
#pragma once

#include "bench/camera_path.h"
#include "render/sample_log.h"

#include <cstdint>
#include <vector>

// What the floor reads of one frame.
struct FloorFrame {
    std::int32_t map_rows[TERRAIN_SLICES];
    std::uint32_t steps[TERRAIN_SLICES];
    std::vector<GroupSample> samples;
};

// Renders the frame of the current camera with render_frame_recording_samples and keeps what it
// read; false where there is no floor (the shipped renderer is the plain one, or it ran the
// plain passes for this frame).
bool record_floor_frame(FloorFrame& frame);

// One floor frame, written into world_state.frame.
void floor_frame(const FloorFrame& frame);

// The floor frames of every point of the camera path; false if any point has no floor.
bool record_floor_path(const CameraPoint (&path)[CAMERA_PATH_FRAMES],
                       FloorFrame (&frames)[CAMERA_PATH_FRAMES]);

// One floor frame for every point of the path, in order.
void fly_floor_path(const FloorFrame (&frames)[CAMERA_PATH_FRAMES]);
