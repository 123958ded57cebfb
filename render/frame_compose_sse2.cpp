// Frame composition for the SSE2 renderer: the terrain pixels found by find_terrain, and for a
// whole frame the sky around them. Every pixel is either sky or terrain, so each is written once,
// instead of the terrain painting over part of the sky.
//
// The frame is written one group of eight columns at a time, top to bottom: in a group, the rows
// down to its lowest cover are sky, those below its highest cover terrain, and only the rows
// between need a choice per column, so the choices follow the covers instead of being made again
// for every row. Pixels are stored as four bytes, each spilled fourth byte landing on the pixel to
// the right, which is stored later (the next group comes after this one); the last column of the
// frame, and any pixel beside one left alone, is stored as three bytes.
#include "render/terrain_fast.h"

#if defined(__SSE2__)

#include "render/frame_rules.h"
#include "render/render.h"

#include <cstring>

using namespace terrain_fast;

namespace {

// What the sky does: nothing (the terrain pass alone), clouds or a band colour.
enum class Sky { untouched, clouds, band };

// The sky along each of rows 0..135, from the frame's left edge: for cloud rows the cloud map
// row, the position of column 0 and the step between columns; for band rows the colour.
struct SkyRow {
    const std::uint8_t* cells; // cloud rows: 256 palette indices of the cloud map row
    std::uint32_t position;    // cloud rows: 16.16 cloud position of column 0
    std::uint32_t step;        // cloud rows: 16.16 from one column to the next
    Colour band;               // band rows
};

SkyRow sky_rows[SKY_ROWS];

void prepare_sky_rows() {
    for (std::int32_t y = 0; y < CLOUD_ROWS; ++y) {
        const CloudRow cloud = cloud_row(y);
        sky_rows[y].cells = cloud.cells;
        sky_rows[y].position = static_cast<std::uint32_t>(cloud.start_position);
        sky_rows[y].step = static_cast<std::uint32_t>(cloud.position_step);
    }
    for (std::int32_t y = CLOUD_ROWS; y < SKY_ROWS; ++y) {
        sky_rows[y].band = world_state.palette[horizon_entry(y)];
    }
}

// The sky's colour in the column `column` of row y.
template <Sky kind>
[[gnu::always_inline]] inline Colour sky_colour(std::int32_t y, std::uint32_t column) {
    const SkyRow& sky = sky_rows[y];
    if constexpr (kind == Sky::clouds) {
        const std::uint32_t position = sky.position + column * sky.step;
        return world_state.palette[sky.cells[cloud_column(static_cast<std::int32_t>(position))]];
    } else {
        return sky.band;
    }
}

// A group's eight palette indices in one row, read in words of the target's width: one load or
// two instead of eight.
struct GroupIndices {
    std::uintptr_t words[LANES / sizeof(std::uintptr_t)];
};

[[gnu::always_inline]] inline GroupIndices group_indices(int group, std::int32_t y) {
    GroupIndices indices;
    std::memcpy(indices.words, terrain_index[group][y], sizeof indices.words);
    return indices;
}

[[gnu::always_inline]] inline Colour terrain_colour(const GroupIndices& indices, int lane) {
    constexpr int PER_WORD = sizeof(std::uintptr_t);
    return world_state.palette[(indices.words[lane / PER_WORD] >> (8 * (lane % PER_WORD))) & 255u];
}

// Stores a lane's pixel: four bytes, or three for the last lane of a group whose right neighbour
// is not stored after it (Closing).
template <bool Closing>
[[gnu::always_inline]] inline void put_lane(std::uint8_t* pixel, int lane, Colour colour) {
    if (Closing && lane == LANES - 1) {
        put_pixel(pixel + lane * 3, colour);
    } else {
        put_pixel_spilling(pixel + lane * 3, colour);
    }
}

// Rows first..last of a group (pixel: its pixel in row first), all sky.
template <Sky kind, bool Closing>
void sky_rows_of_group(int group, std::int32_t first, std::int32_t last, std::uint8_t* pixel) {
    const std::uint32_t column = static_cast<std::uint32_t>(group * LANES);
    for (std::int32_t y = first; y <= last; ++y) {
        if constexpr (kind == Sky::clouds) {
            const SkyRow& sky = sky_rows[y];
            std::uint32_t position = sky.position + column * sky.step;
#pragma GCC unroll 8
            for (int lane = 0; lane < LANES; ++lane) {
                put_lane<Closing>(
                    pixel, lane,
                    world_state
                        .palette[sky.cells[cloud_column(static_cast<std::int32_t>(position))]]);
                position += sky.step;
            }
        } else {
#pragma GCC unroll 8
            for (int lane = 0; lane < LANES; ++lane) {
                put_lane<Closing>(pixel, lane, sky_rows[y].band);
            }
        }
        pixel += FRAME_STRIDE;
    }
}

// Rows first..last of a group, all terrain.
template <bool Closing>
void terrain_rows_of_group(int group, std::int32_t first, std::int32_t last, std::uint8_t* pixel) {
    for (std::int32_t y = first; y <= last; ++y) {
        const GroupIndices indices = group_indices(group, y);
#pragma GCC unroll 8
        for (int lane = 0; lane < LANES; ++lane) {
            put_lane<Closing>(pixel, lane, terrain_colour(indices, lane));
        }
        pixel += FRAME_STRIDE;
    }
}

// Rows first..last of a group, each pixel terrain below its column's cover and sky above.
template <Sky kind, bool Closing>
void mixed_rows_of_group(int group, std::int32_t first, std::int32_t last, std::uint8_t* pixel) {
    const std::uint32_t column = static_cast<std::uint32_t>(group * LANES);
    const std::int16_t* cover = terrain_cover + group * LANES;
    for (std::int32_t y = first; y <= last; ++y) {
        const GroupIndices indices = group_indices(group, y);
        if constexpr (kind == Sky::untouched) {
            for (int lane = 0; lane < LANES; ++lane) {
                if (y > cover[lane]) {
                    put_pixel(pixel + lane * 3, terrain_colour(indices, lane));
                }
            }
        } else {
#pragma GCC unroll 8
            for (int lane = 0; lane < LANES; ++lane) {
                // Both colours, then the one that shows: a guess per column would often fail.
                const Colour terrain_mask = 0u - static_cast<Colour>(y > cover[lane]);
                put_lane<Closing>(pixel, lane,
                                  (terrain_colour(indices, lane) & terrain_mask) |
                                      (sky_colour<kind>(y, column + lane) & ~terrain_mask));
            }
        }
        pixel += FRAME_STRIDE;
    }
}

std::int32_t smaller(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}

std::int32_t larger(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}

// One group's column of the frame, top to bottom: sky (clouds, then band), the rows between its
// covers, terrain. With the sky untouched only the terrain is written.
template <bool WithSky, bool Closing> void compose_group(int group) {
    std::uint8_t* column = world_state.frame->bytes + group * LANES * 3;
    const std::int32_t lowest = group_lowest_cover[group];
    const std::int32_t highest = group_highest_cover[group];
    // Sky down to the lowest cover.
    const std::int32_t sky_end = smaller(lowest, SKY_ROWS - 1);
    if constexpr (WithSky) {
        const std::int32_t cloud_end = smaller(sky_end, CLOUD_ROWS - 1);
        sky_rows_of_group<Sky::clouds, Closing>(group, 0, cloud_end, column);
        sky_rows_of_group<Sky::band, Closing>(group, CLOUD_ROWS, sky_end,
                                              column + CLOUD_ROWS * FRAME_STRIDE);
    }
    // Between the covers, which for eye heights up to 65535 never lie below row 120.
    const std::int32_t mixed_first = larger(lowest + 1, 0);
    const std::int32_t mixed_last = smaller(highest, FRAME_HEIGHT - 1);
    if constexpr (WithSky) {
        const std::int32_t cloud_last = smaller(mixed_last, CLOUD_ROWS - 1);
        mixed_rows_of_group<Sky::clouds, Closing>(group, mixed_first, cloud_last,
                                                  column + mixed_first * FRAME_STRIDE);
        const std::int32_t band_first = larger(mixed_first, CLOUD_ROWS);
        const std::int32_t band_last = smaller(mixed_last, SKY_ROWS - 1);
        mixed_rows_of_group<Sky::band, Closing>(group, band_first, band_last,
                                                column + band_first * FRAME_STRIDE);
        const std::int32_t below_sky = larger(mixed_first, SKY_ROWS); // never reached
        mixed_rows_of_group<Sky::untouched, Closing>(group, below_sky, mixed_last,
                                                     column + below_sky * FRAME_STRIDE);
    } else {
        mixed_rows_of_group<Sky::untouched, Closing>(group, mixed_first, mixed_last,
                                                     column + mixed_first * FRAME_STRIDE);
    }
    // Terrain below the highest cover.
    const std::int32_t terrain_first = larger(highest + 1, 0);
    terrain_rows_of_group<Closing>(group, terrain_first, FRAME_HEIGHT - 1,
                                   column + terrain_first * FRAME_STRIDE);
}

} // namespace

void terrain_fast::paint_terrain_rows() {
    // Every pixel beside a sky pixel, which stays as it is, is stored as three bytes.
    for (int group = 0; group < GROUPS; ++group) {
        compose_group<false, true>(group);
    }
}

void terrain_fast::compose_frame() {
    prepare_sky_rows();
    for (int group = 0; group < GROUPS - 1; ++group) {
        compose_group<true, false>(group);
    }
    compose_group<true, true>(GROUPS - 1);
}

void render_frame_sse2() {
    update_eye_height();
    if (find_terrain()) {
        compose_frame();
    } else {
        sky_pass();
        terrain_pass_plain();
    }
}

#endif
