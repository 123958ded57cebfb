// Test helpers over the one world record: put it back in its start state, sum maps and frames.
#pragma once

#include "world/world_state.h"

#include <cstdint>
#include <numeric>

// Frame memory for tests; the program's comes from its frame surface.
inline Frame test_frame;

// The world record as the program starts: all zero but the camera, frame pointing at test_frame.
inline void reset_world_state() {
    world_state = WorldState{};
    world_state.frame = &test_frame;
}

inline std::uint64_t map_sum(const Map& map) {
    return std::accumulate(map, map + MAP_SAMPLES, std::uint64_t{0});
}

inline std::uint64_t frame_sum(const Frame& frame) {
    return std::accumulate(frame.bytes, frame.bytes + FRAME_BYTES, std::uint64_t{0});
}

// Palette entry as the three bytes a pixel receives (blue, green, red), packed 0x00RRGGBB.
inline std::uint32_t shown_colour(std::uint32_t colour) {
    return colour & 0x00FFFFFFu;
}

// The colour of pixel (row, column) packed 0x00RRGGBB.
inline std::uint32_t pixel_at(const Frame& frame, int row, int column) {
    const std::uint8_t* p = frame.bytes + row * FRAME_STRIDE + column * 3;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

// True when pixel (row, column) shows palette entry `entry`.
inline bool pixel_is_entry(const Frame& frame, int row, int column, int entry) {
    return pixel_at(frame, row, column) == shown_colour(world_state.palette[entry]);
}
