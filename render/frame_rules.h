// The arithmetic of a frame that every renderer shares: the constants of a depth slice, the
// sampling of a map row, the colour band of a terrain row, the rows of the cloud ceiling, the
// colours of the horizon band and the store of one pixel. The reference passes are written with
// these functions step by step; the SSE2 passes take their per-slice and per-row constants from
// them and the band entries from the constants below, so the two renderers cannot drift apart.
// Internal to render/.
//
// Integer arithmetic only, in the units of world_state.h: depths and distances in 1/16 cell, map
// positions in 16.16 map cells, heights and shades in 8.8, screen rows counted from the top.
// Every formula reads world_state's camera (camera_x, camera_y, camera_height) as it is.
#pragma once

#include "render/render.h"
#include "world/world_state.h"

#include <bit>
#include <cstdint>
#include <cstring>

// What one depth slice needs: where its ground projects and which map row it samples.
struct SliceConstants {
    std::int32_t distance;       // 1/16 cell from the eye to the last sixteenth of the map row
    std::int32_t zero_row;       // screen row of ground of height 0 (200 for the nearest slice)
    std::int32_t scale;          // 16.16 perspective scale (0 for the nearest slice)
    std::int32_t middle_row;     // screen row of altitude 100: green below it
    std::int32_t high_row;       // screen row of altitude 170: grey-white at and above it
    std::int32_t map_row;        // row of smooth_map and shade_map sampled, 0..255
    std::int32_t start_position; // 16.16 map cells, one step left of column 0
    std::int32_t position_step;  // 16.16 map cells from one column to the next
};

// The slice at depth (16..3200, a multiple of 16): ground rows, altitude rows and map row.
inline SliceConstants slice_constants(std::int32_t depth) {
    SliceConstants slice{};
    // As the eye moves forward within a cell every slice comes a sixteenth nearer, while the map
    // rows sampled change only when the eye enters the next cell.
    slice.distance = depth + (~world_state.camera_y & 15);
    slice.zero_row = world_state.camera_height / slice.distance + HORIZON_ROW;
    slice.scale = 65536 / slice.distance;
    slice.middle_row = slice.zero_row - ((slice.scale * MIDDLE_ALTITUDE) >> 16);
    slice.high_row = slice.zero_row - ((slice.scale * HIGH_ALTITUDE) >> 16);
    if (depth == DEPTH_STEP) {
        // The nearest slice puts all ground on the bottom edge, closing every column; its
        // altitude rows stay those of its distance.
        slice.zero_row = FRAME_HEIGHT;
        slice.scale = 0;
    }
    slice.map_row = ((depth + world_state.camera_y) >> 4) & 255;
    // Twice the distance to the left of the eye; 256 steps reach twice the distance to its right.
    slice.start_position = world_state.camera_x * 4096 - slice.distance * 8192;
    slice.position_step = slice.distance * 64;
    return slice;
}

// The cell of a map row (256 samples, wrapping) that a 16.16 position lies in.
constexpr std::int32_t map_column(std::int32_t position) {
    return (position >> 16) & 255;
}

// 8.8 value of a map row (256 samples, wrapping) at 16.16 position: the cell the position lies in,
// blended toward the next one by the fraction.
inline std::int32_t sample_map_row(const std::uint8_t* row, std::int32_t position) {
    const std::int32_t left = map_column(position);
    const std::int32_t right = (left + 1) & 255;
    const std::int32_t fraction = position & 65535;
    return row[left] * 256 + (((row[right] - row[left]) * fraction) >> 8);
}

// Screen row where ground of 8.8 height lies in the slice (negative above the frame's top).
inline std::int32_t ground_row(const SliceConstants& slice, std::int32_t height) {
    return slice.zero_row - ((height * slice.scale) >> 16);
}

// The 16-bit strip accumulator with bits 14 and 15 set to the colour band of screen row `row`:
// 11 at and above high_row, 10 below it down to middle_row, 01 below middle_row. Bits 0..13, the
// shade, are left alone, so (accumulator >> 8) is the palette entry.
constexpr std::uint32_t with_band(std::uint32_t accumulator, std::int32_t row,
                                  std::int32_t high_row, std::int32_t middle_row) {
    accumulator |= 0xC000u;
    if (row > high_row) {
        accumulator &= 0xBFFFu;
    }
    if (row > middle_row) {
        accumulator ^= 0xC000u;
    }
    return accumulator;
}

// First palette entry of each terrain band; a band adds the shade's whole part (0..63).
inline constexpr std::int32_t GREY_WHITE_ENTRY = with_band(0, 0, 0, 0) >> 8; // 192
inline constexpr std::int32_t RED_BROWN_ENTRY = with_band(0, 1, 0, 1) >> 8;  // 128
inline constexpr std::int32_t GREEN_ENTRY = with_band(0, 2, 0, 1) >> 8;      // 64
inline constexpr std::int32_t BAND_ENTRIES = RED_BROWN_ENTRY - GREEN_ENTRY;  // 64 per band
inline constexpr std::int32_t SHADE_SHIFT = 8;                               // 8.8 to entries
static_assert(GREY_WHITE_ENTRY - RED_BROWN_ENTRY == BAND_ENTRIES && GREEN_ENTRY == BAND_ENTRIES);
static_assert(SHADE_MAX - SHADE_MIN + 1 == BAND_ENTRIES); // every shade has its entry in a band

// One row of the cloud ceiling (frame rows 0..95): the cloud map row it shows, and where along
// that row column 0 samples and how far each next column moves.
struct CloudRow {
    const std::uint8_t* cells;   // 256 palette indices of the cloud map row
    std::int32_t start_position; // 16.16 cloud cells, column 0; two's-complement wrap
    std::int32_t position_step;  // 16.16 cloud cells per column
};

// Frame row `row` of the ceiling; needs camera_height 0..65535.
inline CloudRow cloud_row(std::int32_t row) {
    // The distance from the eye up to a ceiling just below 768 height units, 8.8, times 1024.
    const std::int32_t ceiling_height = (world_state.camera_height ^ 0x2FFFF) * 1024;
    // Where the ray through this row meets the ceiling; row 100 would meet it at infinity.
    const std::int32_t ray_distance = ceiling_height / (HORIZON_ROW - row);
    // The camera moves the clouds at 512 per 1/16 cell against 65536 per cloud cell.
    const std::int32_t map_row = ((world_state.camera_y * 512 + ray_distance) >> 16) & 255;
    CloudRow cloud{};
    cloud.cells = world_state.cloud_map + map_row * MAP_SIZE;
    cloud.start_position = world_state.camera_x * 512 - ray_distance;
    cloud.position_step = ray_distance >> 7;
    return cloud;
}

// The cloud map column sampled at 16.16 position, read as 32-bit two's complement.
constexpr std::int32_t cloud_column(std::int32_t position) {
    return (position >> 16) & 255;
}

// A 16.16 cloud position (or step) carried shifted left by 8 bits, wrapping: sums of carried
// values keep the low 24 bits of the position, so the column is the top byte, one shift away.
constexpr std::uint32_t carried_cloud_position(std::int32_t position) {
    return static_cast<std::uint32_t>(position) << 8;
}

// The cloud map column of a carried position: the same as cloud_column of the position.
constexpr std::int32_t carried_cloud_column(std::uint32_t carried) {
    return static_cast<std::int32_t>(carried >> 24);
}
static_assert(carried_cloud_column(carried_cloud_position(-1)) == cloud_column(-1) &&
              carried_cloud_column(carried_cloud_position(0x12345678)) == cloud_column(0x12345678));

// Palette entry of horizon band row `row` (96..135): one colour per pair of rows, stepping from
// entry 15 down to entry 1, which the last six pairs keep.
constexpr std::int32_t horizon_entry(std::int32_t row) {
    const std::int32_t pair = (row - CLOUD_ROWS) / 2;
    return 15 - pair > 1 ? 15 - pair : 1;
}

// Stores colour as one pixel: blue, green, red, the low three bytes.
[[gnu::always_inline]] inline void put_pixel(std::uint8_t* pixel, Colour colour) {
    pixel[0] = static_cast<std::uint8_t>(colour);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour >> 16);
}

// The same pixel in one four-byte store: the fourth byte lands on the next pixel, which has to be
// stored afterwards.
[[gnu::always_inline]] inline void put_pixel_spilling(std::uint8_t* pixel, Colour colour) {
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(pixel, &colour, sizeof colour);
}
