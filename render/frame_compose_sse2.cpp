// Frame composition for the SSE2 renderer: the terrain pixels found by find_terrain, and for a
// whole frame the sky around them, row by row. Every pixel is either sky or terrain, so each is
// written once, instead of the terrain painting over part of the sky.
//
// Pixels are stored as four bytes from left to right, each spilled fourth byte being overwritten
// by the pixel it landed on, which comes next; only a row's last pixel, and any pixel whose right
// neighbour is left alone, is stored as three.
#include "render/terrain_fast.h"

#if defined(__SSE2__)

#include "render/frame_rules.h"
#include "render/render.h"

#include <cstring>

using namespace terrain_fast;

namespace {

// What the sky does in a row: nothing (the terrain pass alone), clouds or a band colour.
enum class Sky { untouched, clouds, band };

// The sky along one row: for cloud rows the cloud map row and the position of the next group's
// first column; for band rows the colour.
struct SkyRow {
    const std::uint8_t* cells; // cloud rows: 256 palette indices of the cloud map row
    std::uint32_t position;    // cloud rows: 16.16 cloud position of the next group's first column
    std::uint32_t step;        // cloud rows: 16.16 from one column to the next
    Colour band;               // band rows
};

SkyRow cloud_sky(std::int32_t y) {
    const CloudRow cloud = cloud_row(y);
    SkyRow sky{};
    sky.cells = cloud.cells;
    sky.position = static_cast<std::uint32_t>(cloud.start_position);
    sky.step = static_cast<std::uint32_t>(cloud.position_step);
    return sky;
}

SkyRow band_sky(std::int32_t y) {
    SkyRow sky{};
    sky.band = world_state.palette[horizon_entry(y)];
    return sky;
}

template <Sky kind> [[gnu::always_inline]] inline Colour sky_colour(const SkyRow& sky, int lane) {
    if constexpr (kind == Sky::clouds) {
        const std::uint32_t position = sky.position + static_cast<std::uint32_t>(lane) * sky.step;
        return world_state.palette[sky.cells[cloud_column(static_cast<std::int32_t>(position))]];
    } else {
        return sky.band;
    }
}

// A group's eight palette indices, read in words of the target's width: one load or two instead
// of eight.
struct GroupIndices {
    std::uintptr_t words[LANES / sizeof(std::uintptr_t)];
};

[[gnu::always_inline]] inline GroupIndices group_indices(const std::uint8_t* indices) {
    GroupIndices group;
    std::memcpy(group.words, indices, sizeof group.words);
    return group;
}

[[gnu::always_inline]] inline std::uint32_t index_of(const GroupIndices& group, int lane) {
    constexpr int per_word = sizeof(std::uintptr_t);
    return static_cast<std::uint32_t>(group.words[lane / per_word] >> (8 * (lane % per_word))) &
           255u;
}

// Stores lane's pixel of a group: four bytes, except the last lane of a group whose right
// neighbour may not be written after it (Closing).
template <bool Closing>
[[gnu::always_inline]] inline void put_lane(std::uint8_t* pixel, int lane, Colour colour) {
    if (Closing && lane == LANES - 1) {
        put_pixel(pixel + lane * 3, colour);
    } else {
        put_pixel_spilling(pixel + lane * 3, colour);
    }
}

// The eight pixels of one group in row y, each sky or terrain. Closing for a group whose right
// neighbour is not written after it: the last group of the row, or any group when the sky is
// left untouched.
template <Sky kind, bool Closing>
[[gnu::always_inline]] inline void compose_group(std::int32_t y, int group, const SkyRow& sky,
                                                 std::uint8_t* pixel) {
    const Colour* palette = world_state.palette;
    const GroupIndices terrain = group_indices(terrain_index[group][y]);
    if (y <= group_lowest_cover[group]) {
        if constexpr (kind != Sky::untouched) {
#pragma GCC unroll 8
            for (int lane = 0; lane < LANES; ++lane) {
                put_lane<Closing>(pixel, lane, sky_colour<kind>(sky, lane));
            }
        }
        return;
    }
    if (y > group_highest_cover[group]) {
#pragma GCC unroll 8
        for (int lane = 0; lane < LANES; ++lane) {
            put_lane<Closing>(pixel, lane, palette[index_of(terrain, lane)]);
        }
        return;
    }
    const std::int16_t* cover = terrain_cover + group * LANES;
    if constexpr (kind == Sky::untouched) {
        for (int lane = 0; lane < LANES; ++lane) {
            if (y > cover[lane]) {
                put_pixel(pixel + lane * 3, palette[index_of(terrain, lane)]);
            }
        }
    } else {
#pragma GCC unroll 8
        for (int lane = 0; lane < LANES; ++lane) {
            put_lane<Closing>(pixel, lane,
                              y > cover[lane] ? palette[index_of(terrain, lane)]
                                              : sky_colour<kind>(sky, lane));
        }
    }
}

template <Sky kind> void compose_row(std::int32_t y, SkyRow sky) {
    std::uint8_t* pixel = world_state.frame->bytes + y * FRAME_STRIDE;
    constexpr bool untouched = kind == Sky::untouched;
    for (int group = 0; group < GROUPS - 1; ++group) {
        compose_group<kind, untouched>(y, group, sky, pixel);
        sky.position += LANES * sky.step;
        pixel += LANES * 3;
    }
    compose_group<kind, true>(y, GROUPS - 1, sky, pixel);
}

// A row that is terrain across the whole frame.
void terrain_row(std::int32_t y) {
    const Colour* palette = world_state.palette;
    std::uint8_t* pixel = world_state.frame->bytes + y * FRAME_STRIDE;
    for (int group = 0; group < GROUPS; ++group) {
        const GroupIndices terrain = group_indices(terrain_index[group][y]);
#pragma GCC unroll 8
        for (int lane = 0; lane < LANES; ++lane) {
            if (group == GROUPS - 1 && lane == LANES - 1) {
                put_pixel(pixel + lane * 3, palette[index_of(terrain, lane)]);
            } else {
                put_pixel_spilling(pixel + lane * 3, palette[index_of(terrain, lane)]);
            }
        }
        pixel += LANES * 3;
    }
}

// The cover rows of the whole frame: above the lowest no column is terrain, below the highest
// every column is.
std::int32_t lowest_cover() {
    std::int32_t lowest = FRAME_HEIGHT;
    for (int group = 0; group < GROUPS; ++group) {
        lowest = group_lowest_cover[group] < lowest ? group_lowest_cover[group] : lowest;
    }
    return lowest;
}

std::int32_t highest_cover() {
    std::int32_t highest = -1;
    for (int group = 0; group < GROUPS; ++group) {
        highest = group_highest_cover[group] > highest ? group_highest_cover[group] : highest;
    }
    return highest;
}

} // namespace

void terrain_fast::paint_terrain_rows() {
    const std::int32_t highest = highest_cover();
    for (std::int32_t y = lowest_cover() + 1 > 0 ? lowest_cover() + 1 : 0; y < FRAME_HEIGHT; ++y) {
        if (y > highest) {
            terrain_row(y);
        } else {
            compose_row<Sky::untouched>(y, SkyRow{});
        }
    }
}

void terrain_fast::compose_frame() {
    const std::int32_t highest = highest_cover();
    for (std::int32_t y = 0; y < FRAME_HEIGHT; ++y) {
        if (y > highest) {
            terrain_row(y);
        } else if (y < CLOUD_ROWS) {
            compose_row<Sky::clouds>(y, cloud_sky(y));
        } else if (y < SKY_ROWS) {
            compose_row<Sky::band>(y, band_sky(y));
        } else {
            compose_row<Sky::untouched>(y, SkyRow{}); // never: the terrain reaches every column
        }
    }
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
