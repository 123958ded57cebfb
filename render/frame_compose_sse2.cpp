// The whole frame in one pass, row by row: every pixel is either sky or terrain, so each is
// written once, instead of the terrain painting over part of the sky. The sky here is the sky
// pass's arithmetic pixel by pixel; sky_pass() stays the reference for it.
#include "render/terrain_fast.h"

#if defined(__SSE2__)

#include "render/frame_rules.h"
#include "render/render.h"

using namespace terrain_fast;

namespace {

// What the sky shows along one of rows 0..135: a cloud ceiling row samples one cloud map row in
// perspective, column by column; a horizon band row is one colour.
struct SkyRow {
    const std::uint8_t* cloud_row; // cloud rows: the cloud map row
    std::uint32_t u;               // cloud rows: 16.16 cloud map position of column 0
    std::uint32_t du;              // cloud rows: per column
    Colour band;                   // band rows: the colour, stepped every two rows
};

SkyRow sky_cloud_row(std::int32_t y) {
    const CloudRow cloud = cloud_row(y);
    SkyRow row{};
    row.cloud_row = cloud.cells;
    row.u = static_cast<std::uint32_t>(cloud.start_position);
    row.du = static_cast<std::uint32_t>(cloud.position_step);
    return row;
}

SkyRow band_row(std::int32_t y) {
    SkyRow row{};
    row.band = world_state.palette[horizon_entry(y)];
    return row;
}

template <bool Cloud>
[[gnu::always_inline]] inline Colour sky_colour(const SkyRow& sky, std::uint32_t column) {
    if constexpr (Cloud) {
        return world_state.palette[sky.cloud_row[cloud_column(
            static_cast<std::int32_t>(sky.u + column * sky.du))]];
    } else {
        return sky.band;
    }
}

// One pixel of rows 0..135: four bytes, left to right, so that every spilled fourth byte is
// overwritten by the pixel it landed on; only the row's last pixel (Last) is stored as three.
template <bool Last>
[[gnu::always_inline]] inline void put_row_pixel(std::uint8_t* pixel, Colour colour) {
    if constexpr (Last) {
        put_pixel(pixel, colour);
    } else {
        put_pixel_spilling(pixel, colour);
    }
}

// The eight pixels of one group in one of rows 0..135, each sky or terrain; Last for the last
// group of the row.
template <bool Last, bool Cloud>
[[gnu::always_inline]] inline void compose_group(std::int32_t y, int group, const SkyRow& sky,
                                                 std::uint8_t* pixel) {
    const Colour* palette = world_state.palette;
    const std::uint32_t column = static_cast<std::uint32_t>(group * LANES);
    const std::uint8_t* index = terrain_index[group][y];
    if (y <= group_lowest_cover[group]) {
#pragma GCC unroll 8
        for (std::uint32_t lane = 0; lane < LANES - 1; ++lane) {
            put_pixel_spilling(pixel + lane * 3, sky_colour<Cloud>(sky, column + lane));
        }
        put_row_pixel<Last>(pixel + (LANES - 1) * 3, sky_colour<Cloud>(sky, column + LANES - 1));
    } else if (y > group_highest_cover[group]) {
#pragma GCC unroll 8
        for (int lane = 0; lane < LANES - 1; ++lane) {
            put_pixel_spilling(pixel + lane * 3, palette[index[lane]]);
        }
        put_row_pixel<Last>(pixel + (LANES - 1) * 3, palette[index[LANES - 1]]);
    } else {
        const std::int16_t* cover = terrain_cover + column;
#pragma GCC unroll 8
        for (std::uint32_t lane = 0; lane < LANES - 1; ++lane) {
            put_pixel_spilling(pixel + lane * 3, y > cover[lane]
                                                     ? palette[index[lane]]
                                                     : sky_colour<Cloud>(sky, column + lane));
        }
        put_row_pixel<Last>(pixel + (LANES - 1) * 3,
                            y > cover[LANES - 1] ? palette[index[LANES - 1]]
                                                 : sky_colour<Cloud>(sky, column + LANES - 1));
    }
}

template <bool Cloud> void compose_sky_row(std::int32_t y, const SkyRow& sky) {
    std::uint8_t* pixel = world_state.frame->bytes + y * FRAME_STRIDE;
    for (int group = 0; group < GROUPS - 1; ++group) {
        compose_group<false, Cloud>(y, group, sky, pixel);
        pixel += LANES * 3;
    }
    compose_group<true, Cloud>(y, GROUPS - 1, sky, pixel);
}

} // namespace

void terrain_fast::compose_frame() {
    for (std::int32_t y = 0; y < CLOUD_ROWS; ++y) {
        compose_sky_row<true>(y, sky_cloud_row(y));
    }
    for (std::int32_t y = CLOUD_ROWS; y < SKY_ROWS; ++y) {
        compose_sky_row<false>(y, band_row(y));
    }
    paint_terrain_rows(SKY_ROWS);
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
