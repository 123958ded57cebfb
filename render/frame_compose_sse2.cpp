// Frame composition for the SSE2 renderer: the terrain pixels found by find_terrain, and for a
// whole frame the sky around them. Every pixel is either sky or terrain, so each is written once,
// instead of the terrain painting over part of the sky.
//
// The frame is written one group of eight columns at a time, top to bottom: in a group, the rows
// down to its lowest cover are sky, those below its highest cover terrain, and only the rows
// between need a choice per column, so the choices follow the covers instead of being made again
// for every row. The cloud rows that are sky across whole groups come last, row by row, in runs
// of neighbouring groups, so that a row's cloud position and step are set up once per run rather
// than once per group. Pixels are stored as four bytes, each spilled fourth byte landing on the
// pixel to the right, which is stored later (the next group comes after this one, and a run of
// sky after the groups); the last column of the frame, the last pixel of a run of sky and any
// pixel beside one left alone are stored as three bytes.
//
// Terrain rows are written two pixels at a time from a table of the colours of every pair of
// terrain entries (six bytes of each eight), made from the palette whenever it differs from the
// one the table was made from.
#include "render/frame_compose_sse2.h"

#if defined(__SSE2__)

#include "render/frame_rules.h"
#include "render/render.h"
#include "render/terrain_pass_sse2.h"

#include <bit>
#include <cstring>
#include <emmintrin.h>

using namespace terrain_fast;

namespace {

// What the sky does: nothing (the terrain pass alone), clouds or a band colour.
enum class Sky { untouched, clouds, band };

// The sky along each of rows 0..135, from the frame's left edge: for cloud rows the cloud map
// row, the position of column 0 and the step between columns; for band rows the colour.
struct SkyRow {
    const std::uint8_t* cells; // cloud rows: 256 palette indices of the cloud map row
    std::uint32_t position;    // cloud rows: carried cloud position of column 0
    std::uint32_t step;        // cloud rows: carried step from one column to the next
    Colour band;               // band rows
};

SkyRow sky_rows[SKY_ROWS];

void prepare_sky_rows() {
    for (std::int32_t y = 0; y < CLOUD_ROWS; ++y) {
        const CloudRow cloud = cloud_row(y);
        sky_rows[y].cells = cloud.cells;
        sky_rows[y].position = carried_cloud_position(cloud.start_position);
        sky_rows[y].step = carried_cloud_position(cloud.position_step);
    }
    for (std::int32_t y = CLOUD_ROWS; y < SKY_ROWS; ++y) {
        sky_rows[y].band = world_state.palette[horizon_entry(y)];
    }
}

// Colours of two neighbouring terrain pixels, by their entries, the left one's in the low byte:
// blue, green, red of the left pixel, then of the right one; bytes 6 and 7 spill. Only pairs of
// terrain entries (64..255) are made and read.
std::uint64_t terrain_pair_colours[PALETTE_SIZE * PALETTE_SIZE];
Colour pair_palette[PALETTE_SIZE]; // the palette terrain_pair_colours was made from
bool pair_colours_made = false;

// Makes terrain_pair_colours from the palette, unless it was made from the very same palette.
void prepare_pair_colours() {
    if (pair_colours_made &&
        std::memcmp(pair_palette, world_state.palette, sizeof pair_palette) == 0) {
        return;
    }
    std::memcpy(pair_palette, world_state.palette, sizeof pair_palette);
    constexpr std::uint64_t PIXEL_BYTES = 0xFFFFFF; // a colour's three bytes that show
    for (int right = GREEN_ENTRY; right < PALETTE_SIZE; ++right) {
        for (int left = GREEN_ENTRY; left < PALETTE_SIZE; ++left) {
            terrain_pair_colours[right * PALETTE_SIZE + left] =
                (pair_palette[left] & PIXEL_BYTES) | std::uint64_t{pair_palette[right]} << 24;
        }
    }
    pair_colours_made = true;
}

// Stores two neighbouring pixels from their pair's colours: eight bytes, or six for the last two
// lanes of a group whose right neighbour is not stored after it (Closing).
template <bool Closing>
[[gnu::always_inline]] inline void put_pair(std::uint8_t* pixel, int pair, std::uint64_t colours) {
    if (Closing && pair == LANES / 2 - 1) {
        put_pixel(pixel + pair * 6, static_cast<Colour>(colours));
        put_pixel(pixel + pair * 6 + 3, static_cast<Colour>(colours >> 24));
    } else {
        std::memcpy(pixel + pair * 6, &colours, sizeof colours);
    }
}

// The colour of a cloud row at carried cloud position `position`.
[[gnu::always_inline]] inline Colour sky_colour_at(const SkyRow& sky, std::uint32_t position) {
    return world_state.palette[sky.cells[carried_cloud_column(position)]];
}

// The sky's colour in the column `column` of row y.
template <Sky kind>
[[gnu::always_inline]] inline Colour sky_colour(std::int32_t y, std::uint32_t column) {
    const SkyRow& sky = sky_rows[y];
    if constexpr (kind == Sky::clouds) {
        return sky_colour_at(sky, sky.position + column * sky.step);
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

constexpr int PER_WORD = sizeof(std::uintptr_t);

[[gnu::always_inline]] inline Colour terrain_colour(const GroupIndices& indices, int lane) {
    return world_state.palette[(indices.words[lane / PER_WORD] >> (8 * (lane % PER_WORD))) & 255u];
}

// The colours of lanes 2 * pair and 2 * pair + 1 of a group's row of terrain entries (64..255).
[[gnu::always_inline]] inline std::uint64_t pair_colours(const std::uint8_t* entries, int pair) {
    std::uint16_t both;
    std::memcpy(&both, entries + 2 * pair, sizeof both);
    return terrain_pair_colours[both];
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

// Band rows first..last of a group (pixel: its pixel in row first), all sky.
template <bool Closing>
void band_rows_of_group(std::int32_t first, std::int32_t last, std::uint8_t* pixel) {
    for (std::int32_t y = first; y <= last; ++y) {
#pragma GCC unroll 8
        for (int lane = 0; lane < LANES; ++lane) {
            put_lane<Closing>(pixel, lane, sky_rows[y].band);
        }
        pixel += FRAME_STRIDE;
    }
}

// Rows first..last of a group, all terrain.
template <bool Closing>
void terrain_rows_of_group(int group, std::int32_t first, std::int32_t last, std::uint8_t* pixel) {
    const std::uint8_t* const end = terrain_index[group][last] + LANES;
    for (const std::uint8_t* entries = terrain_index[group][first]; entries < end;
         entries += LANES, pixel += FRAME_STRIDE) {
#pragma GCC unroll 4
        for (int pair = 0; pair < LANES / 2; ++pair) {
            put_pair<Closing>(pixel, pair, pair_colours(entries, pair));
        }
    }
}

std::int32_t smaller(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}

std::int32_t larger(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}

// Four neighbouring pixels of a cloud row from their four cloud map columns (in the even 16-bit
// lanes); the last one as three bytes when Closing, its right neighbour being left alone.
template <bool Closing>
[[gnu::always_inline]] inline void put_four_clouds(std::uint8_t* pixel, const std::uint8_t* cells,
                                                   __m128i cloud_columns) {
    const Colour* palette = world_state.palette;
    const Colour first = palette[cells[_mm_extract_epi16(cloud_columns, 0)]];
    const Colour second = palette[cells[_mm_extract_epi16(cloud_columns, 2)]];
    const Colour third = palette[cells[_mm_extract_epi16(cloud_columns, 4)]];
    const Colour fourth = palette[cells[_mm_extract_epi16(cloud_columns, 6)]];
    put_pixel_spilling(pixel, first);
    put_pixel_spilling(pixel + 3, second);
    put_pixel_spilling(pixel + 6, third);
    if constexpr (Closing) {
        put_pixel(pixel + 9, fourth);
    } else {
        put_pixel_spilling(pixel + 9, fourth);
    }
}

// A run of sky along a cloud row, `groups` whole groups from `pixel` on, the first pixel at
// carried cloud position `position`. Four columns' positions side by side: their cloud map
// columns come out of one shift.
void cloud_run(const SkyRow& sky, std::uint8_t* pixel, std::uint32_t position, int groups) {
    static_assert(LANES == 8);
    const std::uint8_t* const cells = sky.cells;
    const std::uint32_t step = sky.step;
    __m128i at = _mm_setr_epi32(static_cast<int>(position), static_cast<int>(position + step),
                                static_cast<int>(position + 2 * step),
                                static_cast<int>(position + 3 * step));
    const __m128i four_steps = _mm_set1_epi32(static_cast<int>(4 * step));
    const __m128i eight_steps = _mm_add_epi32(four_steps, four_steps);
    std::uint8_t* const last_group = pixel + (groups - 1) * LANES * 3;
    for (; pixel != last_group; pixel += LANES * 3) {
        put_four_clouds<false>(pixel, cells, _mm_srli_epi32(at, 24));
        put_four_clouds<false>(pixel + 12, cells,
                               _mm_srli_epi32(_mm_add_epi32(at, four_steps), 24));
        at = _mm_add_epi32(at, eight_steps);
    }
    put_four_clouds<false>(pixel, cells, _mm_srli_epi32(at, 24));
    put_four_clouds<true>(pixel + 12, cells, _mm_srli_epi32(_mm_add_epi32(at, four_steps), 24));
}

// The cloud rows that are sky in whole groups, each row in runs of neighbouring such groups. The
// groups whose rows down to a cloud row are all sky are kept as one bit each (group g in bit g),
// and a group leaves them at the row below its lowest cover.
void cloud_rows_of_whole_groups() {
    static_assert(GROUPS <= 32);
    std::uint32_t leaving[CLOUD_ROWS + 1] = {}; // by row; CLOUD_ROWS: never, within the clouds
    for (int group = 0; group < GROUPS; ++group) {
        const std::int32_t first_mixed = larger(group_lowest_cover[group] + 1, 0);
        leaving[smaller(first_mixed, CLOUD_ROWS)] |= 1u << group;
    }
    std::uint32_t whole = ~0u >> (32 - GROUPS);
    for (std::int32_t y = 0; y < CLOUD_ROWS; ++y) {
        whole &= ~leaving[y];
        if (whole == 0) {
            return;
        }
        const SkyRow& sky = sky_rows[y];
        std::uint8_t* row = world_state.frame->bytes + y * FRAME_STRIDE;
        for (std::uint32_t rest = whole; rest != 0;) {
            // The lowest run of set bits: adding its lowest bit carries through it.
            const int run_first = std::countr_zero(rest);
            const std::uint32_t beyond_run = rest + (rest & (0u - rest));
            const int run_end = std::countr_zero(beyond_run); // 32 when the run reaches bit 31
            rest &= beyond_run;
            const int first_column = run_first * LANES;
            cloud_run(sky, row + first_column * 3,
                      sky.position + static_cast<std::uint32_t>(first_column) * sky.step,
                      run_end - run_first);
        }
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

// One group's column of the frame, top to bottom: band rows of sky (its cloud rows of sky come
// later, with cloud_rows_of_whole_groups), the rows between its covers, terrain. With the sky
// untouched only the terrain is written.
template <bool WithSky, bool Closing> void compose_group(int group) {
    std::uint8_t* column = world_state.frame->bytes + group * LANES * 3;
    const std::int32_t lowest = group_lowest_cover[group];
    const std::int32_t highest = group_highest_cover[group];
    // Sky down to the lowest cover.
    if constexpr (WithSky) {
        band_rows_of_group<Closing>(CLOUD_ROWS, smaller(lowest, SKY_ROWS - 1),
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
        // Rows below the sky: no cover lies there for eye heights up to 65535, but the group's
        // column stays whole for any cover.
        const std::int32_t below_sky = larger(mixed_first, SKY_ROWS);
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
    prepare_pair_colours();
    // Every pixel beside a sky pixel, which stays as it is, is stored as three bytes.
    for (int group = 0; group < GROUPS; ++group) {
        compose_group<false, true>(group);
    }
}

void terrain_fast::compose_frame() {
    prepare_sky_rows();
    prepare_pair_colours();
    for (int group = 0; group < GROUPS - 1; ++group) {
        compose_group<true, false>(group);
    }
    compose_group<true, true>(GROUPS - 1);
    cloud_rows_of_whole_groups();
}

std::int32_t terrain_fast::compose_scratch_bytes() {
    return static_cast<std::int32_t>(sizeof sky_rows + sizeof terrain_pair_colours +
                                     sizeof pair_palette);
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

bool render_frame_sse2_recording(SampleLog& log) {
    update_eye_height();
    if (find_terrain_recording(log)) {
        compose_frame();
        return true;
    }
    log.count = 0;
    sky_pass();
    terrain_pass_plain();
    return false;
}

#endif
