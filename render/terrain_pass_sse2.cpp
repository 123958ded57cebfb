// SSE2 terrain pass: the same bytes as terrain_pass_plain, found from the nearest slice outwards.
//
// Seen from near to far, the rows of a column that nearer strips have filled always form one run
// from just below the lowest ground point met so far (the column's cover) down to the bottom edge.
// A farther strip therefore shows only between its far end and that cover, and once a pixel is
// found it is final. Working near to far in groups of eight columns:
//   - a slice whose highest ground cannot rise above the cover of any column of the group is not
//     sampled there at all;
//   - the other slices are sampled eight columns at a time in 16-bit lanes (heights and shades in
//     8.8 fit in 0..65280, ground rows in -1940..2147);
//   - the strips that show are written as palette indices into a private buffer, one row of the
//     group per step, rows already final being kept;
// and at the end the terrain rows are copied into the frame row by row (here, for the terrain
// pass alone, or together with the sky in frame_compose_sse2.cpp, for a whole frame).
//
// Holds for camera_height 0..65535 and shades 0..63 (every world build_world makes); outside that
// the plain pass runs instead.
#include "render/terrain_pass_sse2.h"

#if defined(__SSE2__)

#include "render/frame_compose_sse2.h"
#include "render/frame_rules.h"
#include "render/render.h"
#include "render/sample_log.h"
#include "world/world_state.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace terrain_fast {

alignas(16) std::uint8_t terrain_index[GROUPS][FRAME_HEIGHT + 2][LANES];
alignas(16) std::int16_t terrain_cover[FRAME_WIDTH];
std::int16_t group_lowest_cover[GROUPS];
std::int16_t group_highest_cover[GROUPS];

} // namespace terrain_fast

using namespace terrain_fast;

namespace {

constexpr int PAIR_ROW_SIZE = MAP_SIZE + 8;      // 257 used; padded to whole vectors
constexpr std::int16_t UNCOVERED = FRAME_HEIGHT; // cover of a column nothing nearer has filled
constexpr int HIGHEST_SHADE = BAND_ENTRIES - 1;  // larger shades fall back to the plain pass

// Frame rows as signed bytes, row - ROW_BIAS: rows 0..199 become -100..99, and rows beyond the
// frame saturate at -128 or 127 without changing which side of a frame row they lie on.
constexpr int ROW_BIAS = 100;

// Strip heights (rows between the two ends of a strip) that the shade step divides by: 1..4087
// for eye heights up to 65535, since ground rows lie in -1940..2147 beyond the nearest slice.
constexpr int RECIPROCAL_SIZE = 4096;

// floor(65536 / n), at most 65535: with one correction step it divides any 16-bit value by n.
// Filled on first use rather than stored in the program, which keeps the executable small.
std::uint16_t reciprocal_of[RECIPROCAL_SIZE];
bool reciprocals_ready = false;

void prepare_reciprocals() {
    if (reciprocals_ready) {
        return;
    }
    for (int n = 1; n < RECIPROCAL_SIZE; ++n) {
        const int reciprocal = 65536 / n;
        reciprocal_of[n] = static_cast<std::uint16_t>(reciprocal > 65535 ? 65535 : reciprocal);
    }
    reciprocals_ready = true;
}

// One depth slice, ready for the lanes: its constants broadcast, and its map row.
struct alignas(16) Slice {
    __m128i zero_row;             // 16-bit lanes: screen row of height 0
    __m128i scale;                // 16-bit lanes: 16.16 perspective scale
    __m128i lane_fractions;       // 16-bit lanes: low half of lane * position_step
    __m128i lane_offsets_low;     // 32-bit lanes: lane * position_step, lanes 0..3
    __m128i lane_offsets_high;    // 32-bit lanes: lanes 4..7
    std::uint32_t first_position; // 16.16 map position sampled by column 0
    std::uint32_t group_step;     // 16.16 from one group's first column to the next group's
    std::int32_t lowest_top;      // no ground point of this slice lies above this row
    std::int32_t high_row;        // screen row of altitude 170: grey-white at and above it
    std::int32_t middle_row;      // screen row of altitude 100: green below it
    const std::uint16_t* pairs;   // smooth | shade << 8 of the map row, x = 0..256 (256 = 0)
};

// Scratch, all static: every slice, nearest first, its map row, and for each slice the lowest
// top of it and all slices beyond it (never below -1, where the frame is full).
Slice slices[TERRAIN_SLICES];
alignas(16) std::uint16_t pair_rows[TERRAIN_SLICES][PAIR_ROW_SIZE];
std::int32_t lowest_top_beyond[TERRAIN_SLICES];

// Blocks of four map cells, each with the highest ground that a group starting in it can meet.
constexpr int BLOCK_CELLS = 4;
constexpr int BLOCKS = MAP_SIZE / BLOCK_CELLS;
constexpr int BLOCK_SHIFT = 18; // 16.16 position to block
alignas(16) std::int16_t block_tops[TERRAIN_SLICES][BLOCKS];

__m128i row_bytes(std::int32_t row) {
    const std::int32_t biased = row - ROW_BIAS;
    const std::int32_t clamped = biased < -128 ? -128 : biased > 127 ? 127 : biased;
    return _mm_set1_epi8(static_cast<char>(clamped));
}

// Every block's maximum widened over the Shift blocks after it as well, across the whole map row
// (64 blocks in four vectors, wrapping).
template <int Shift> void widen_blocks(__m128i (&blocks)[BLOCKS / 16]) {
    __m128i widened[BLOCKS / 16];
    for (int quarter = 0; quarter < BLOCKS / 16; ++quarter) {
        const __m128i next = blocks[(quarter + 1) % (BLOCKS / 16)];
        widened[quarter] =
            _mm_max_epu8(blocks[quarter], _mm_or_si128(_mm_srli_si128(blocks[quarter], Shift),
                                                       _mm_slli_si128(next, 16 - Shift)));
    }
    for (int quarter = 0; quarter < BLOCKS / 16; ++quarter) {
        blocks[quarter] = widened[quarter];
    }
}

// Every block's maximum widened to the `window` blocks from it (1..8): doubling to the largest
// power of two within the window, then once more by the rest.
void widen_to_window(__m128i (&blocks)[BLOCKS / 16], int window) {
    int width = 1;
    if (window >= 2) {
        widen_blocks<1>(blocks);
        width = 2;
    }
    if (window >= 4) {
        widen_blocks<2>(blocks);
        width = 4;
    }
    if (window >= 8) {
        widen_blocks<4>(blocks);
        width = 8;
    }
    switch (window - width) {
    case 1:
        widen_blocks<1>(blocks);
        break;
    case 2:
        widen_blocks<2>(blocks);
        break;
    case 3:
        widen_blocks<3>(blocks);
        break;
    default:
        break;
    }
}

// One slice at depth (1/16 cell); row_buffer receives its map row and tops, for each block, the
// highest row that ground sampled by a group starting in that block can reach. Returns the
// largest shade on the row.
int make_slice(std::int32_t depth, Slice& slice, std::uint16_t* row_buffer, std::int16_t* tops) {
    const SliceConstants constants = slice_constants(depth);
    const std::uint32_t step = static_cast<std::uint32_t>(constants.position_step);
    slice.zero_row = _mm_set1_epi16(static_cast<std::int16_t>(constants.zero_row));
    slice.scale = _mm_set1_epi16(static_cast<std::int16_t>(constants.scale));
    slice.lane_fractions = _mm_mullo_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                           _mm_set1_epi16(static_cast<std::int16_t>(step)));
    slice.lane_offsets_low = _mm_setr_epi32(0, static_cast<int>(step), static_cast<int>(2 * step),
                                            static_cast<int>(3 * step));
    slice.lane_offsets_high =
        _mm_add_epi32(slice.lane_offsets_low, _mm_set1_epi32(static_cast<int>(4 * step)));
    slice.high_row = constants.high_row;
    slice.middle_row = constants.middle_row;
    slice.first_position = static_cast<std::uint32_t>(constants.start_position) + step;
    slice.group_step = step * LANES;

    const std::uint8_t* smooth = world_state.smooth_map + constants.map_row * MAP_SIZE;
    const std::uint8_t* shade = world_state.shade_map + constants.map_row * MAP_SIZE;
    __m128i blocks[BLOCKS / 16]; // the highest sample of every block of four cells
    __m128i brightest = _mm_setzero_si128();
    const __m128i low_byte = _mm_set1_epi32(0xFF);
    for (int quarter = 0; quarter < BLOCKS / 16; ++quarter) {
        __m128i block_maxima[4];
        for (int sixteenth = 0; sixteenth < 4; ++sixteenth) {
            const int cell = quarter * 16 * BLOCK_CELLS + sixteenth * 16;
            const __m128i smooth_samples =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(smooth + cell));
            const __m128i shade_samples =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(shade + cell));
            brightest = _mm_max_epu8(brightest, shade_samples);
            _mm_store_si128(reinterpret_cast<__m128i*>(row_buffer + cell),
                            _mm_unpacklo_epi8(smooth_samples, shade_samples));
            _mm_store_si128(reinterpret_cast<__m128i*>(row_buffer + cell + 8),
                            _mm_unpackhi_epi8(smooth_samples, shade_samples));
            // Each block of four samples folded into its first byte.
            __m128i block_folded = _mm_max_epu8(smooth_samples, _mm_srli_epi32(smooth_samples, 8));
            block_folded = _mm_max_epu8(block_folded, _mm_srli_epi32(block_folded, 16));
            block_maxima[sixteenth] = _mm_and_si128(block_folded, low_byte);
        }
        blocks[quarter] = _mm_packus_epi16(_mm_packs_epi32(block_maxima[0], block_maxima[1]),
                                           _mm_packs_epi32(block_maxima[2], block_maxima[3]));
    }
    row_buffer[MAP_SIZE] = row_buffer[0]; // the right cell of the last cell wraps to the start
    const __m128i highest =
        _mm_max_epu8(_mm_max_epu8(blocks[0], blocks[1]), _mm_max_epu8(blocks[2], blocks[3]));

    // A group's eight columns and their right cells reach `span` cells beyond its first cell,
    // so they touch at most `window` blocks from the first one's (never more than 8).
    const int span = static_cast<int>((65535u + (LANES - 1) * step) >> 16) + 1;
    const int window = (BLOCK_CELLS - 1 + span) / BLOCK_CELLS + 1;
    widen_to_window(blocks, window);
    // ... as the screen row of that highest ground.
    const __m128i zero = _mm_setzero_si128();
    for (int quarter = 0; quarter < BLOCKS / 16; ++quarter) {
        _mm_store_si128(
            reinterpret_cast<__m128i*>(tops + 16 * quarter),
            _mm_sub_epi16(slice.zero_row,
                          _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, blocks[quarter]), slice.scale)));
        _mm_store_si128(
            reinterpret_cast<__m128i*>(tops + 16 * quarter + 8),
            _mm_sub_epi16(slice.zero_row,
                          _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, blocks[quarter]), slice.scale)));
    }

    // Both row maxima side by side in 16-bit lanes, then folded down to lane 0.
    __m128i row_maxima = _mm_unpacklo_epi8(_mm_max_epu8(highest, _mm_srli_si128(highest, 8)),
                                           _mm_max_epu8(brightest, _mm_srli_si128(brightest, 8)));
    row_maxima = _mm_max_epu8(row_maxima, _mm_srli_si128(row_maxima, 8));
    row_maxima = _mm_max_epu8(row_maxima, _mm_srli_si128(row_maxima, 4));
    row_maxima = _mm_max_epu8(row_maxima, _mm_srli_si128(row_maxima, 2));
    const std::int32_t highest_and_brightest = _mm_cvtsi128_si32(row_maxima);
    slice.lowest_top = ground_row(constants, (highest_and_brightest & 255) * 256);
    slice.pairs = row_buffer;
    return (highest_and_brightest >> 8) & 255;
}

// v0 * 256 + (((v1 - v0) * a) >> 8), given v0 * 256, v1 - v0 (-255..255) and the 16-bit fraction
// a as its high byte and twice its low byte: v0 * 256 + (v1 - v0) * high
// + ((((v1 - v0) << 7) * (2 * low)) >> 16).
[[gnu::always_inline]] inline __m128i interpolate(__m128i v0_whole, __m128i difference,
                                                  __m128i a_high, __m128i a_low_twice) {
    const __m128i whole = _mm_mullo_epi16(difference, a_high);
    const __m128i part = _mm_mulhi_epi16(_mm_slli_epi16(difference, 7), a_low_twice);
    return _mm_add_epi16(v0_whole, _mm_add_epi16(whole, part));
}

// Both samples of one column, as 32 bits: smooth | shade << 8 at the left cell in the low half,
// at the right cell in the high half.
[[gnu::always_inline]] inline __m128i load_pair(const std::uint16_t* pairs, int cell) {
    std::int32_t left_and_right;
    std::memcpy(&left_and_right, pairs + cell, sizeof left_and_right);
    return _mm_cvtsi32_si128(left_and_right);
}

// Ground rows and 8.8 shades of one slice in the eight columns of a group whose first column
// samples 16.16 position `position`.
[[gnu::always_inline]] inline void sample_group(const Slice& slice, std::uint32_t position,
                                                __m128i& top, __m128i& shade) {
    const __m128i at = _mm_set1_epi32(static_cast<int>(position));
    // Each lane's cell, (position >> 16) & 255, alone in the upper half of its 32 bits.
    const __m128i cell_bits = _mm_set1_epi32(0x00FF0000);
    const __m128i cells_low = _mm_and_si128(_mm_add_epi32(at, slice.lane_offsets_low), cell_bits);
    const __m128i cells_high = _mm_and_si128(_mm_add_epi32(at, slice.lane_offsets_high), cell_bits);
    const std::uint16_t* pairs = slice.pairs;
    // Words of lane k's pair: L_k (left cell) and R_k (right cell), gathered into all L, all R.
    const __m128i p01 = _mm_unpacklo_epi16(load_pair(pairs, _mm_extract_epi16(cells_low, 1)),
                                           load_pair(pairs, _mm_extract_epi16(cells_low, 3)));
    const __m128i p23 = _mm_unpacklo_epi16(load_pair(pairs, _mm_extract_epi16(cells_low, 5)),
                                           load_pair(pairs, _mm_extract_epi16(cells_low, 7)));
    const __m128i p45 = _mm_unpacklo_epi16(load_pair(pairs, _mm_extract_epi16(cells_high, 1)),
                                           load_pair(pairs, _mm_extract_epi16(cells_high, 3)));
    const __m128i p67 = _mm_unpacklo_epi16(load_pair(pairs, _mm_extract_epi16(cells_high, 5)),
                                           load_pair(pairs, _mm_extract_epi16(cells_high, 7)));
    const __m128i p0123 = _mm_unpacklo_epi32(p01, p23); // L0 L1 L2 L3 R0 R1 R2 R3
    const __m128i p4567 = _mm_unpacklo_epi32(p45, p67);
    const __m128i left = _mm_unpacklo_epi64(p0123, p4567);
    const __m128i right = _mm_unpackhi_epi64(p0123, p4567);

    const __m128i fraction =
        _mm_add_epi16(_mm_shuffle_epi32(_mm_shufflelo_epi16(at, 0), 0), slice.lane_fractions);
    const __m128i a_high = _mm_srli_epi16(fraction, 8);
    const __m128i a_low_twice = _mm_srli_epi16(_mm_slli_epi16(fraction, 8), 7);
    const __m128i low_byte = _mm_set1_epi16(0x00FF);
    const __m128i ground_height = // 8.8
        interpolate(_mm_slli_epi16(left, 8),
                    _mm_sub_epi16(_mm_and_si128(right, low_byte), _mm_and_si128(left, low_byte)),
                    a_high, a_low_twice);
    shade = interpolate(_mm_andnot_si128(low_byte, left),
                        _mm_sub_epi16(_mm_srli_epi16(right, 8), _mm_srli_epi16(left, 8)), a_high,
                        a_low_twice);
    top = _mm_sub_epi16(slice.zero_row, _mm_mulhi_epu16(ground_height, slice.scale));
}

[[gnu::always_inline]] inline std::int16_t largest_lane(__m128i lanes) {
    lanes = _mm_max_epi16(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
    lanes = _mm_max_epi16(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    lanes = _mm_max_epi16(lanes, _mm_shufflelo_epi16(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(lanes));
}

[[gnu::always_inline]] inline std::int16_t smallest_lane(__m128i lanes) {
    lanes = _mm_min_epi16(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
    lanes = _mm_min_epi16(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    lanes = _mm_min_epi16(lanes, _mm_shufflelo_epi16(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(lanes));
}

[[gnu::always_inline]] inline __m128i select(__m128i mask, __m128i when_set, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, when_set), _mm_andnot_si128(mask, otherwise));
}

// The reciprocal of the height in lane Lane, inserted into that lane of reciprocals.
template <int Lane>
[[gnu::always_inline]] inline __m128i insert_reciprocal(__m128i reciprocals, __m128i height) {
    return _mm_insert_epi16(reciprocals, reciprocal_of[_mm_extract_epi16(height, Lane)], Lane);
}

// Truncating division rise / height in every lane, for |rise| <= 32767 and heights 1..4095.
[[gnu::always_inline]] inline __m128i divide(__m128i rise, __m128i height) {
    // The reciprocals go into two registers, four lanes each, joined at the end: inserting all
    // eight into one register would chain every lookup to the one before.
    __m128i low = _mm_cvtsi32_si128(reciprocal_of[_mm_extract_epi16(height, 0)]);
    __m128i high = _mm_setzero_si128();
    low = insert_reciprocal<1>(low, height);
    high = insert_reciprocal<4>(high, height);
    low = insert_reciprocal<2>(low, height);
    high = insert_reciprocal<5>(high, height);
    low = insert_reciprocal<3>(low, height);
    high = insert_reciprocal<6>(high, height);
    high = insert_reciprocal<7>(high, height);
    const __m128i reciprocal = _mm_or_si128(low, high);
    const __m128i sign = _mm_srai_epi16(rise, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(rise, sign), sign);
    // The estimate is the quotient or one less; the remainder tells which.
    const __m128i estimate = _mm_mulhi_epu16(magnitude, reciprocal);
    const __m128i remainder = _mm_sub_epi16(magnitude, _mm_mullo_epi16(estimate, height));
    const __m128i short_by_one =
        _mm_cmpgt_epi16(remainder, _mm_sub_epi16(height, _mm_set1_epi16(1)));
    const __m128i quotient = _mm_sub_epi16(estimate, short_by_one);
    return _mm_sub_epi16(_mm_xor_si128(quotient, sign), sign);
}

// The pairs of rows a strip fill writes: the accumulators of the first pair's upper row (the 8.8
// shade, with a band's first palette entry in the high byte) and of its lower row, their change
// from one pair to the next, the first pair's rows as row bytes (upper in bytes 0..7, lower in
// 8..15), cover + 1 as row bytes (rows from there down are kept), where the first pair lies in
// terrain_index and how many pairs there are.
struct StripFill {
    __m128i upper;
    __m128i lower;
    __m128i two_steps;
    __m128i rows;
    __m128i open_above;
    std::uint8_t* index;
    std::int32_t pairs;
};

// A step of a strip fill: the row pair's entries, stored where the rows are open, the rest kept.
[[gnu::always_inline]] inline void store_open(std::uint8_t* index, __m128i entries, __m128i rows,
                                              __m128i open_above) {
    const __m128i open = _mm_cmpgt_epi8(open_above, rows);
    const __m128i old = _mm_load_si128(reinterpret_cast<const __m128i*>(index));
    _mm_store_si128(reinterpret_cast<__m128i*>(index), select(open, entries, old));
}

// A fill within one band, whose first entry rides on the accumulators.
void fill_one_band(StripFill fill) {
    const __m128i two_rows = _mm_set1_epi8(2);
    for (std::int32_t pair = 0; pair < fill.pairs; ++pair) {
        store_open(fill.index,
                   _mm_packus_epi16(_mm_srli_epi16(fill.upper, SHADE_SHIFT),
                                    _mm_srli_epi16(fill.lower, SHADE_SHIFT)),
                   fill.rows, fill.open_above);
        fill.index += 2 * LANES;
        fill.upper = _mm_add_epi16(fill.upper, fill.two_steps);
        fill.lower = _mm_add_epi16(fill.lower, fill.two_steps);
        fill.rows = _mm_add_epi8(fill.rows, two_rows);
    }
}

// A fill across bands, the grey-white entries riding on the accumulators: one band less below
// the nearer slice's high row and one less again below its middle row.
void fill_across_bands(StripFill fill, const Slice& nearer) {
    const __m128i high_rows = row_bytes(nearer.high_row);
    const __m128i middle_rows = row_bytes(nearer.middle_row);
    const __m128i one_band = _mm_set1_epi8(BAND_ENTRIES);
    const __m128i two_rows = _mm_set1_epi8(2);
    for (std::int32_t pair = 0; pair < fill.pairs; ++pair) {
        const __m128i grey_white_entries = _mm_packus_epi16(
            _mm_srli_epi16(fill.upper, SHADE_SHIFT), _mm_srli_epi16(fill.lower, SHADE_SHIFT));
        const __m128i below_high = _mm_cmpgt_epi8(fill.rows, high_rows);
        const __m128i below_middle = _mm_cmpgt_epi8(fill.rows, middle_rows);
        const __m128i entries =
            _mm_sub_epi8(_mm_sub_epi8(grey_white_entries, _mm_and_si128(below_high, one_band)),
                         _mm_and_si128(below_middle, one_band));
        store_open(fill.index, entries, fill.rows, fill.open_above);
        fill.index += 2 * LANES;
        fill.upper = _mm_add_epi16(fill.upper, fill.two_steps);
        fill.lower = _mm_add_epi16(fill.lower, fill.two_steps);
        fill.rows = _mm_add_epi8(fill.rows, two_rows);
    }
}

std::int32_t smaller(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}

std::int32_t larger(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}

// The strip rows of one group between a farther slice (top, shade) and the nearer one: in the
// lanes where the farther ground lies above the cover, the rows from top + 1 down to the cover,
// within the frame. Rows at or above a lane's cover may be written freely, since a farther strip
// or the sky decides them later; rows below it are final and kept. So the rows are filled for all
// lanes at once, two a step from an even row, from the highest top + 1 down to the lowest cover
// (cover_max): a step may write one row past the last one needed, which is then such a free row
// (or one of the spare rows of terrain_index), and lanes that do not show get some harmless step.
[[gnu::always_inline]] inline void fill_strip(int group, __m128i top, __m128i shade,
                                              __m128i near_top, __m128i near_shade, __m128i cover,
                                              std::int32_t cover_max, const Slice& nearer) {
    // Steps start on even rows, so that every step reads and writes one aligned pair of rows,
    // the same pair an earlier step stored.
    const std::int32_t start_row = larger(smallest_lane(top) + 1, 0) & ~1;
    const std::int32_t end_row = smaller(cover_max, FRAME_HEIGHT - 1);
    if (start_row > end_row) {
        return;
    }
    StripFill fill;
    // At least two steps: filling one pair of free rows more costs less than the wrong guesses
    // about where the loop ends that one-step fills bring.
    fill.pairs = larger((end_row - start_row) / 2 + 1, 2);
    const std::int32_t last_row = start_row + 2 * fill.pairs - 1;
    const __m128i one = _mm_set1_epi16(1);
    const __m128i height = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(near_top, top), one),
                                         _mm_set1_epi16(RECIPROCAL_SIZE - 1));
    const __m128i step = divide(_mm_sub_epi16(near_shade, shade), height);
    fill.two_steps = _mm_add_epi16(step, step);
    // The accumulator at the first row, hidden rows above the frame included, computed with
    // 16-bit wrap-around. On every row the strip shows it equals the shade there, 0..16128, so a
    // band's first entry can ride on top of it: its high byte is then the palette entry (at
    // most 255). On free rows it may be anything, as those rows' entries are.
    const __m128i first_row = _mm_set1_epi16(static_cast<std::int16_t>(start_row));
    const __m128i shade_at_first =
        _mm_add_epi16(shade, _mm_mullo_epi16(_mm_sub_epi16(first_row, top), step));
    // Rows 0..199 need no saturation as row bytes.
    fill.rows = _mm_packs_epi16(_mm_sub_epi16(first_row, _mm_set1_epi16(ROW_BIAS)),
                                _mm_sub_epi16(first_row, _mm_set1_epi16(ROW_BIAS - 1)));
    const __m128i cover_row_bytes = _mm_sub_epi16(cover, _mm_set1_epi16(ROW_BIAS - 1));
    fill.open_above = _mm_packs_epi16(cover_row_bytes, cover_row_bytes);
    fill.index = terrain_index[group][start_row];
    // Most strips lie in one band of the nearer slice: grey-white at and above its high row,
    // red-brown down to its middle row, green below.
    std::int32_t band_entry = GREY_WHITE_ENTRY;
    bool one_band = last_row <= nearer.high_row;
    if (start_row > nearer.middle_row) {
        band_entry = GREEN_ENTRY;
        one_band = true;
    } else if (start_row > nearer.high_row && last_row <= nearer.middle_row) {
        band_entry = RED_BROWN_ENTRY;
        one_band = true;
    }
    fill.upper = _mm_add_epi16(
        shade_at_first, _mm_set1_epi16(static_cast<std::int16_t>(band_entry << SHADE_SHIFT)));
    fill.lower = _mm_add_epi16(fill.upper, step);
    if (one_band) {
        fill_one_band(fill);
    } else {
        fill_across_bands(fill, nearer);
    }
}

// One group's walk from near to far: its cover and the last slice it sampled.
struct GroupWalk {
    int group;
    __m128i cover;          // per lane: every row below it is final
    std::int32_t cover_max; // the cover's largest lane
    __m128i near_top;       // ground rows of the last slice sampled
    __m128i near_shade;     // and its 8.8 shades
    int near_slice;         // which slice that was
};

[[gnu::always_inline]] inline std::uint32_t group_position(const Slice& slice, int group) {
    return slice.first_position + static_cast<std::uint32_t>(group) * slice.group_step;
}

// Starts a group's walk at the nearest slice, which is always sampled; sets column_top and
// column_shade as the far-to-near order leaves them: the bottom edge and the nearest shade.
template <typename Recorder>
[[gnu::always_inline]] inline void start_walk(GroupWalk& walk, int group, Recorder& recorder) {
    walk.group = group;
    recorder.group_sample(0, group_position(slices[0], group));
    sample_group(slices[0], group_position(slices[0], group), walk.near_top, walk.near_shade);
    alignas(16) std::uint16_t nearest_shade[LANES];
    _mm_store_si128(reinterpret_cast<__m128i*>(nearest_shade), walk.near_shade);
    for (int lane = 0; lane < LANES; ++lane) {
        world_state.column_top[group * LANES + lane] = FRAME_HEIGHT;
        world_state.column_shade[group * LANES + lane] = nearest_shade[lane];
    }
    walk.cover = _mm_set1_epi16(UNCOVERED);
    walk.cover_max = UNCOVERED;
    walk.near_slice = 0;
}

// Samples slice slice_index of a group's walk once more, as the slice nearer to a strip that shows:
// it was not sampled there when the walk passed it. Seldom needed, so kept out of line.
template <typename Recorder>
[[gnu::noinline]] void sample_again(GroupWalk& walk, int slice_index, Recorder& recorder) {
    const Slice& slice = slices[slice_index];
    recorder.group_sample(slice_index, group_position(slice, walk.group));
    sample_group(slice, group_position(slice, walk.group), walk.near_top, walk.near_shade);
}

void finish_walk(const GroupWalk& walk) {
    _mm_store_si128(reinterpret_cast<__m128i*>(terrain_cover + walk.group * LANES), walk.cover);
    group_highest_cover[walk.group] = static_cast<std::int16_t>(walk.cover_max);
    group_lowest_cover[walk.group] = smallest_lane(walk.cover);
}

// Neighbouring groups walked side by side, slice by slice, so that each slice's data serves
// them all while it is at hand.
constexpr int SIDE_BY_SIDE = 2;

template <typename Recorder> void walk_groups(int first_group, Recorder& recorder) {
    GroupWalk walks[SIDE_BY_SIDE];
    for (int side = 0; side < SIDE_BY_SIDE; ++side) {
        start_walk(walks[side], first_group + side, recorder);
    }
    for (int slice_index = 1; slice_index < TERRAIN_SLICES; ++slice_index) {
        const Slice& slice = slices[slice_index];
        bool any = false;
        bool sampled[SIDE_BY_SIDE];
        __m128i tops[SIDE_BY_SIDE];
        __m128i shades[SIDE_BY_SIDE];
        // Both groups' samples first, then both groups' strips: a wrong guess about whether one
        // group's strips show does not throw away the other group's sampling.
#pragma GCC unroll 8
        for (int side = 0; side < SIDE_BY_SIDE; ++side) {
            GroupWalk& walk = walks[side];
            const bool walking = lowest_top_beyond[slice_index] < walk.cover_max;
            any = any || walking;
            const std::uint32_t position = group_position(slice, walk.group);
            sampled[side] =
                walking &&
                block_tops[slice_index][(position >> BLOCK_SHIFT) & (BLOCKS - 1)] < walk.cover_max;
            if (sampled[side]) {
                recorder.group_sample(slice_index, position);
                sample_group(slice, position, tops[side], shades[side]);
            }
        }
        if (!any) {
            break; // nothing from here on can rise above any of the covers
        }
#pragma GCC unroll 8
        for (int side = 0; side < SIDE_BY_SIDE; ++side) {
            if (sampled[side]) {
                GroupWalk& walk = walks[side];
                const __m128i shows = _mm_cmplt_epi16(tops[side], walk.cover);
                if (_mm_movemask_epi8(shows) != 0) {
                    if (walk.near_slice != slice_index - 1) {
                        sample_again(walk, slice_index - 1, recorder);
                    }
                    fill_strip(walk.group, tops[side], shades[side], walk.near_top, walk.near_shade,
                               walk.cover, walk.cover_max, slices[slice_index - 1]);
                    walk.cover = _mm_min_epi16(walk.cover, tops[side]);
                    walk.cover_max = largest_lane(walk.cover);
                }
                walk.near_slice = slice_index;
                walk.near_top = tops[side];
                walk.near_shade = shades[side];
            }
        }
    }
    for (int side = 0; side < SIDE_BY_SIDE; ++side) {
        finish_walk(walks[side]);
    }
}

// Where the walk's group samples go: nowhere, as shipped, or into the benchmark's log.
struct NoSampleLog {
    void start() {}
    void group_sample(int, std::uint32_t) {}
};

struct SampleRecorder {
    SampleLog& log;

    void start() {
        log.count = 0;
        for (int slice_index = 0; slice_index < TERRAIN_SLICES; ++slice_index) {
            const SliceConstants constants = slice_constants(DEPTH_STEP * (slice_index + 1));
            log.map_rows[slice_index] = constants.map_row;
            log.steps[slice_index] = static_cast<std::uint32_t>(constants.position_step);
        }
    }

    void group_sample(int slice_index, std::uint32_t position) {
        log.samples[log.count++] = {slice_index, position};
    }
};

template <typename Recorder> bool find_terrain_with(Recorder& recorder) {
    // Eye heights outside what update_eye_height gives are left to the plain pass.
    if (world_state.camera_height < 0 || world_state.camera_height > EYE_CEILING) {
        return false;
    }
    int brightest = 0;
    for (int slice_index = 0; slice_index < TERRAIN_SLICES; ++slice_index) {
        const int row_brightest = make_slice(DEPTH_STEP * (slice_index + 1), slices[slice_index],
                                             pair_rows[slice_index], block_tops[slice_index]);
        brightest = row_brightest > brightest ? row_brightest : brightest;
    }
    if (brightest > HIGHEST_SHADE) {
        return false;
    }
    // A cover above the frame's top (-1 and less) leaves nothing to find either.
    std::int32_t lowest_top = UNCOVERED;
    for (int slice_index = TERRAIN_SLICES - 1; slice_index >= 0; --slice_index) {
        const std::int32_t slice_top = slices[slice_index].lowest_top;
        lowest_top = slice_top < lowest_top ? slice_top : lowest_top;
        lowest_top_beyond[slice_index] = lowest_top > -1 ? lowest_top : -1;
    }
    prepare_reciprocals();
    recorder.start();
    for (int group = 0; group < GROUPS; group += SIDE_BY_SIDE) {
        walk_groups(group, recorder);
    }
    return true;
}

} // namespace

bool terrain_fast::find_terrain() {
    NoSampleLog nowhere;
    return find_terrain_with(nowhere);
}

bool terrain_fast::find_terrain_recording(SampleLog& log) {
    SampleRecorder recorder{log};
    log.count = 0;
    return find_terrain_with(recorder);
}

void terrain_pass_sse2() {
    if (terrain_fast::find_terrain()) {
        terrain_fast::paint_terrain_rows();
    } else {
        terrain_pass_plain();
    }
}

std::int32_t terrain_scratch_bytes() {
    return static_cast<std::int32_t>(sizeof slices + sizeof pair_rows + sizeof lowest_top_beyond +
                                     sizeof block_tops + sizeof terrain_index +
                                     sizeof terrain_cover + sizeof group_lowest_cover +
                                     sizeof group_highest_cover + sizeof reciprocal_of) +
           compose_scratch_bytes();
}

#endif
