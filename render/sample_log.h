// What the shipped renderer reads of the maps in one frame, recorded for the benchmark that sets
// render_frame beside the least work its method needs (bench/render_floor.h): the map row of
// every depth slice, and every sample it takes of eight neighbouring columns at once.
//
// Positions are in 16.16 map cells, as the slices of frame_rules.h have them; the eight columns of
// a group sample of slice s sample position, position + steps[s], ... position + 7 * steps[s]
// (wrapping at 256 cells).
// The log is the caller's memory; recording allocates nothing.
#pragma once

#include "render/render.h"
#include "world/world_state.h"

#include <cstdint>

inline constexpr int GROUP_COLUMNS = 8; // neighbouring columns the shipped renderer samples at once

// Eight neighbouring columns of one slice's map row, sampled together.
struct GroupSample {
    std::int32_t slice;     // 0..199, nearest first
    std::uint32_t position; // 16.16 map cells sampled by the first of the eight columns
};

struct SampleLog {
    std::int32_t map_rows[TERRAIN_SLICES]; // the row every slice reads, nearest slice first
    std::uint32_t steps[TERRAIN_SLICES];   // 16.16 map cells from one column to the next
    std::int32_t count;                    // samples recorded
    GroupSample samples[TERRAIN_SLICES * FRAME_WIDTH / GROUP_COLUMNS]; // in the order taken
};

// render_frame, recording what it reads into log: the same frame bytes, eye height and column
// state. False, with count 0, where the shipped renderer is the plain one or hands the frame to
// it (no group samples are taken then).
bool render_frame_recording_samples(SampleLog& log);
