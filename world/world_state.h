// The world record: every piece of landscape state the program reads and writes, in one static
// record, plus the shared types and fixed numbers that the world, the renderer and the shell agree
// on. Everything here is plain data; the operations that fill it are declared at the end.
//
// Units: camera positions are in 1/16 map cell and wrap at 65536; map samples are heights 0..255;
// eye heights and interpolated heights are 8.8 fixed point (1/256 height unit).
// Maps are 256 x 256 bytes, sample (x, y) at index y * 256 + x, toroidal in both directions.
// Frames are 256 x 200 pixels, three bytes each (blue, green, red), top row first, 768 bytes a row.
#pragma once

#include <cstdint>

inline constexpr int MAP_SIZE = 256;                 // samples per map row and per map column
inline constexpr int MAP_SAMPLES = 65536;            // samples per map
inline constexpr int FRAME_WIDTH = 256;              // pixels per frame row
inline constexpr int FRAME_HEIGHT = 200;             // frame rows
inline constexpr int FRAME_STRIDE = FRAME_WIDTH * 3; // bytes per frame row
inline constexpr int FRAME_BYTES = FRAME_STRIDE * FRAME_HEIGHT; // 153,600
inline constexpr int HORIZON_ROW = 100;    // frame row where the projection's horizon lies
inline constexpr int PALETTE_SIZE = 256;   // colours in the palette
inline constexpr int CAMERA_START = 1000;  // camera_x and camera_y when the program starts
inline constexpr int CAMERA_MASK = 0xFFFF; // camera positions wrap at 65536
inline constexpr int SHADE_MIN = 0;        // shade_map samples: SHADE_MIN..SHADE_MAX
inline constexpr int SHADE_MAX = 63;
inline constexpr int CLOUD_MIN = 16; // cloud_map samples, palette entries: CLOUD_MIN..CLOUD_MAX
inline constexpr int CLOUD_MAX = 62;

// The map cell (column or row, 0..255) a camera position (1/16 cell) lies in.
constexpr int camera_cell(int camera) {
    return (camera >> 4) & (MAP_SIZE - 1);
}

// 256 x 256 height or index samples; index y * 256 + x.
using Map = std::uint8_t[MAP_SAMPLES];

// 0x00RRGGBB in the low three bytes; the fourth byte is never shown and is not always 0.
using Colour = std::uint32_t;

// One view: pixel (row y, column x) starts at bytes[(y * 256 + x) * 3], order blue, green, red.
struct Frame {
    std::uint8_t bytes[FRAME_BYTES];
};

// One row of the palette's run table; a row with count 0 ends the table.
struct GradientRun {
    std::uint32_t count; // palette entries this run fills
    std::uint32_t start; // colour of the run's first entry
    std::uint32_t step;  // added per entry, unsigned 32-bit with wrap-around
};

// The single record of all landscape state.
struct WorldState {
    std::int32_t camera_x = CAMERA_START; // 1/16 cell across the view, 0..65535
    std::int32_t camera_y = CAMERA_START; // 1/16 cell along the view direction, 0..65535
    std::int32_t camera_height; // 8.8 eye height, 6400..65535, set at the start of every frame
    std::int32_t random_seed;   // displacement generator state, 0..65535
    union {
        Map height_map; // raw relief 0..255, until derive_maps replaces it by the shade
        Map shade_map;  // slope shade 0..63, written over the raw relief
    };
    Map smooth_map;                         // smoothed relief 0..255
    Map cloud_map;                          // palette indices 16..62 for the cloud ceiling
    Colour palette[PALETTE_SIZE];           // built once by build_palette
    std::int32_t column_top[FRAME_WIDTH];   // per column, screen row of the previous slice
    std::int32_t column_shade[FRAME_WIDTH]; // per column, 8.8 shade of the previous slice
    Frame* frame;                           // frame memory, owned by the frame surface
};

// The one world record, zeroed at start except the camera at (CAMERA_START, CAMERA_START).
extern WorldState world_state;

// The palette's runs, laid end to end from entry 0; ends with a count-0 row.
extern const GradientRun gradient_table[];

// Expands gradient_table into world_state.palette; the palette never depends on the tick.
void build_palette();

// Sets random_seed to the low 16 bits of tick with bit 0 forced on: odd, 1..65535.
void seed_generator(std::uint32_t tick);

// One draw of the generator; returns average displaced by up to 4 * half - 1, clamped to 0..255.
std::int32_t jitter_height(std::int32_t half, std::int32_t average);

// Fills the three new samples of every square of half-size level below the square of half-size
// half at (x, y), in Z order; level and half are powers of two, level <= half <= 128.
void subdivide_square(std::int32_t level, std::int32_t half, std::int32_t x, std::int32_t y);

// Grows the whole raw relief into height_map from random_seed (65,535 draws).
void grow_relief();

// Derives cloud_map and smooth_map from the raw relief, then writes shade_map over it.
void derive_maps();

// The start-up build: seed, palette, relief, derived maps. After it the maps never change.
void build_world(std::uint32_t tick);

// build_world, handing out the raw relief on the way: it is copied into raw_relief (the caller's
// map, outside world_state) after grow_relief and before derive_maps writes the shade over it.
void build_world(std::uint32_t tick, Map& raw_relief);
