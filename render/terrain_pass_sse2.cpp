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
#include "render/terrain_fast.h"

#if defined(__SSE2__)

#include "render/frame_rules.h"
#include "render/render.h"
#include "world/world_state.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace terrain_fast {

alignas(16) std::uint8_t terrain_index[GROUPS][FRAME_HEIGHT][LANES];
alignas(16) std::int16_t terrain_cover[FRAME_WIDTH];
std::int16_t group_lowest_cover[GROUPS];
std::int16_t group_highest_cover[GROUPS];

} // namespace terrain_fast

using namespace terrain_fast;

namespace {

constexpr int PAIR_ROW_SIZE = MAP_SIZE + 8;      // 257 used; padded to whole vectors
constexpr std::int16_t UNCOVERED = FRAME_HEIGHT; // cover of a column nothing nearer has filled
constexpr int HIGHEST_SHADE = 63;                // larger shades fall back to the plain pass
constexpr std::int32_t HIGHEST_EYE = 65535;      // so do eye heights outside 0..65535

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

// The constants of one depth slice, and where its map row lies.
struct Slice {
    std::int32_t o;             // screen row of height 0
    std::int32_t p;             // 16.16 perspective scale
    std::int32_t t;             // screen row of altitude 100: green below it
    std::int32_t r;             // screen row of altitude 170: grey-white at and above it
    std::uint32_t u_first;      // 16.16 map position sampled by column 0
    std::uint32_t du;           // 16.16 step from one column to the next
    std::int32_t lowest_top;    // no ground point of this slice lies above this row
    const std::uint16_t* pairs; // smooth | shade << 8 of the map row, x = 0..256 (256 = 0)
};

// Scratch, all static: every slice's constants and map row, nearest first.
Slice slices[TERRAIN_SLICES];
alignas(16) std::uint16_t pair_rows[TERRAIN_SLICES][PAIR_ROW_SIZE];

// One slice's constants, d in 1/16 cell; row_buffer receives its map row. Returns the largest
// shade on the row.
int make_slice(std::int32_t d, Slice& slice, std::uint16_t* row_buffer) {
    const SliceConstants constants = slice_constants(d);
    slice.o = constants.zero_row;
    slice.p = constants.scale;
    slice.t = constants.middle_row;
    slice.r = constants.high_row;
    slice.du = static_cast<std::uint32_t>(constants.position_step);
    slice.u_first = static_cast<std::uint32_t>(constants.start_position) + slice.du;

    const std::uint8_t* smooth = world_state.smooth_map + constants.map_row * MAP_SIZE;
    const std::uint8_t* shade = world_state.shade_map + constants.map_row * MAP_SIZE;
    __m128i highest = _mm_setzero_si128();
    __m128i brightest = _mm_setzero_si128();
    for (int x = 0; x < MAP_SIZE; x += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(smooth + x));
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shade + x));
        highest = _mm_max_epu8(highest, s);
        brightest = _mm_max_epu8(brightest, h);
        _mm_store_si128(reinterpret_cast<__m128i*>(row_buffer + x), _mm_unpacklo_epi8(s, h));
        _mm_store_si128(reinterpret_cast<__m128i*>(row_buffer + x + 8), _mm_unpackhi_epi8(s, h));
    }
    row_buffer[MAP_SIZE] = row_buffer[0]; // x1 of the last cell wraps to the row's start
    // Both maxima side by side in 16-bit lanes, then folded down to lane 0.
    __m128i both = _mm_unpacklo_epi8(_mm_max_epu8(highest, _mm_srli_si128(highest, 8)),
                                     _mm_max_epu8(brightest, _mm_srli_si128(brightest, 8)));
    both = _mm_max_epu8(both, _mm_srli_si128(both, 8));
    both = _mm_max_epu8(both, _mm_srli_si128(both, 4));
    both = _mm_max_epu8(both, _mm_srli_si128(both, 2));
    const std::int32_t folded = _mm_cvtsi128_si32(both);
    const std::int32_t highest_z = (folded & 255) * 256;
    slice.lowest_top = slice.o - ((highest_z * slice.p) >> 16);
    slice.pairs = row_buffer;
    return (folded >> 8) & 255;
}

// Both samples of one column: smooth | shade << 8 at x0 in the low word, at x0 + 1 in the high.
[[gnu::always_inline]] inline __m128i load_pair(const std::uint16_t* pairs, std::uint32_t u) {
    std::int32_t both;
    std::memcpy(&both, pairs + ((u >> 16) & 255), sizeof both);
    return _mm_cvtsi32_si128(both);
}

// v0 * 256 + (((v1 - v0) * a) >> 8) for values 0..255 and a 16-bit fraction given as its high
// byte and twice its low byte: (v1 - v0) * high + (((v1 - v0) << 7) * (2 * low)) >> 16.
[[gnu::always_inline]] inline __m128i interpolate(__m128i v0, __m128i v1, __m128i a_high,
                                                  __m128i a_low_twice) {
    const __m128i difference = _mm_sub_epi16(v1, v0);
    const __m128i whole = _mm_mullo_epi16(difference, a_high);
    const __m128i part = _mm_mulhi_epi16(_mm_slli_epi16(difference, 7), a_low_twice);
    return _mm_add_epi16(_mm_slli_epi16(v0, 8), _mm_add_epi16(whole, part));
}

// Ground rows and 8.8 shades of one slice in the eight columns of a group.
[[gnu::always_inline]] inline void sample_group(const Slice& slice, int group, __m128i& top,
                                                __m128i& shade) {
    const std::uint32_t du = slice.du;
    std::uint32_t u = slice.u_first + static_cast<std::uint32_t>(group * LANES) * du;
    const __m128i lane_steps = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i a =
        _mm_add_epi16(_mm_set1_epi16(static_cast<std::int16_t>(u)),
                      _mm_mullo_epi16(lane_steps, _mm_set1_epi16(static_cast<std::int16_t>(du))));
    const std::uint16_t* pairs = slice.pairs;
    const __m128i w0 = load_pair(pairs, u);
    const __m128i w1 = load_pair(pairs, u += du);
    const __m128i w2 = load_pair(pairs, u += du);
    const __m128i w3 = load_pair(pairs, u += du);
    const __m128i w4 = load_pair(pairs, u += du);
    const __m128i w5 = load_pair(pairs, u += du);
    const __m128i w6 = load_pair(pairs, u += du);
    const __m128i w7 = load_pair(pairs, u += du);
    const __m128i low = _mm_unpacklo_epi64(_mm_unpacklo_epi32(w0, w1), _mm_unpacklo_epi32(w2, w3));
    const __m128i high = _mm_unpacklo_epi64(_mm_unpacklo_epi32(w4, w5), _mm_unpacklo_epi32(w6, w7));
    // Sign-extend each 16-bit half to 32 bits so that the signed pack keeps it bit for bit.
    const __m128i at_x0 = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(low, 16), 16),
                                          _mm_srai_epi32(_mm_slli_epi32(high, 16), 16));
    const __m128i at_x1 = _mm_packs_epi32(_mm_srai_epi32(low, 16), _mm_srai_epi32(high, 16));
    const __m128i byte_mask = _mm_set1_epi16(0x00FF);

    const __m128i a_high = _mm_srli_epi16(a, 8);
    const __m128i a_low_twice = _mm_srli_epi16(_mm_slli_epi16(a, 8), 7);
    const __m128i z = interpolate(_mm_and_si128(at_x0, byte_mask), _mm_and_si128(at_x1, byte_mask),
                                  a_high, a_low_twice);
    shade = interpolate(_mm_srli_epi16(at_x0, 8), _mm_srli_epi16(at_x1, 8), a_high, a_low_twice);
    top = _mm_sub_epi16(_mm_set1_epi16(static_cast<std::int16_t>(slice.o)),
                        _mm_mulhi_epu16(z, _mm_set1_epi16(static_cast<std::int16_t>(slice.p))));
}

[[gnu::always_inline]] inline std::int16_t largest_lane(__m128i v) {
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_max_epi16(v, _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
}

[[gnu::always_inline]] inline std::int16_t smallest_lane(__m128i v) {
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_min_epi16(v, _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::int16_t>(_mm_cvtsi128_si32(v));
}

[[gnu::always_inline]] inline __m128i select(__m128i mask, __m128i when_set, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, when_set), _mm_andnot_si128(mask, otherwise));
}

// Truncating division rise / height in every lane, for |rise| <= 32767 and heights 1..4095.
[[gnu::always_inline]] inline __m128i divide(__m128i rise, __m128i height) {
    alignas(16) std::int16_t heights[LANES];
    _mm_store_si128(reinterpret_cast<__m128i*>(heights), height);
    const __m128i reciprocal = _mm_setr_epi16(static_cast<std::int16_t>(reciprocal_of[heights[0]]),
                                              static_cast<std::int16_t>(reciprocal_of[heights[1]]),
                                              static_cast<std::int16_t>(reciprocal_of[heights[2]]),
                                              static_cast<std::int16_t>(reciprocal_of[heights[3]]),
                                              static_cast<std::int16_t>(reciprocal_of[heights[4]]),
                                              static_cast<std::int16_t>(reciprocal_of[heights[5]]),
                                              static_cast<std::int16_t>(reciprocal_of[heights[6]]),
                                              static_cast<std::int16_t>(reciprocal_of[heights[7]]));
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

// The strip rows of one group between a farther slice (top, shade) and the nearer one: in the
// lanes where the farther ground lies above the cover, the rows from top + 1 down to the cover,
// within the frame. Rows at or above a lane's cover may be written freely, since a farther strip
// or the sky decides them later; rows below it are final and kept.
void fill_strips(int group, __m128i top, __m128i shade, __m128i near_top, __m128i near_shade,
                 __m128i cover, __m128i shows, const Slice& nearer) {
    const __m128i one = _mm_set1_epi16(1);
    const __m128i first = _mm_max_epi16(_mm_add_epi16(top, one), _mm_setzero_si128());
    const __m128i last = _mm_min_epi16(cover, _mm_set1_epi16(FRAME_HEIGHT - 1));
    std::int32_t y = smallest_lane(select(shows, first, _mm_set1_epi16(0x7FFF)));
    const std::int32_t y_end = largest_lane(select(shows, last, _mm_set1_epi16(-0x8000)));
    if (y > y_end) {
        return;
    }
    // Lanes that do not show get some harmless step: their rows written here all lie at or
    // above their cover.
    const __m128i height = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(near_top, top), one),
                                         _mm_set1_epi16(RECIPROCAL_SIZE - 1));
    const __m128i q = divide(_mm_sub_epi16(near_shade, shade), height);
    __m128i row = _mm_set1_epi16(static_cast<std::int16_t>(y));
    // The accumulator at the first row, hidden rows above the frame included; only its low
    // 14 bits matter, so 16-bit wrap-around is harmless.
    __m128i accumulator = _mm_add_epi16(shade, _mm_mullo_epi16(_mm_sub_epi16(row, top), q));
    const __m128i open_below = _mm_add_epi16(cover, one);
    const __m128i shade_bits = _mm_set1_epi16(63);
    std::uint8_t* index = terrain_index[group][y];

    // Grey-white at and above r, red-brown down to t, green below: the nearer slice's rows.
    const std::int32_t band_ends[3] = {nearer.r < y_end ? nearer.r : y_end,
                                       nearer.t < y_end ? nearer.t : y_end, y_end};
    const std::int16_t band_bases[3] = {GREY_WHITE_ENTRY, RED_BROWN_ENTRY, GREEN_ENTRY};
    for (int band = 0; band < 3; ++band) {
        const __m128i band_base = _mm_set1_epi16(band_bases[band]);
        for (; y <= band_ends[band]; ++y) {
            const __m128i open = _mm_cmpgt_epi16(open_below, row);
            const __m128i entry =
                _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(accumulator, 8), shade_bits), band_base);
            const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(index));
            const __m128i merged =
                select(_mm_packs_epi16(open, open), _mm_packus_epi16(entry, entry), old);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(index), merged);
            index += LANES;
            accumulator = _mm_add_epi16(accumulator, q);
            row = _mm_add_epi16(row, one);
        }
    }
}

// All slices of one group of columns, nearest first.
void walk_group(int group) {
    const int base = group * LANES;
    __m128i near_top;
    __m128i near_shade;
    sample_group(slices[0], group, near_top, near_shade);
    // The far-to-near order leaves every column at the bottom edge with the nearest shade.
    alignas(16) std::uint16_t nearest_shade[LANES];
    _mm_store_si128(reinterpret_cast<__m128i*>(nearest_shade), near_shade);
    for (int lane = 0; lane < LANES; ++lane) {
        world_state.column_top[base + lane] = FRAME_HEIGHT;
        world_state.column_shade[base + lane] = nearest_shade[lane];
    }
    __m128i cover = _mm_set1_epi16(UNCOVERED);
    std::int32_t cover_max = UNCOVERED;
    int near_slice = 0;
    for (int j = 1; j < TERRAIN_SLICES && cover_max >= 0; ++j) {
        const Slice& slice = slices[j];
        if (slice.lowest_top >= cover_max) {
            continue;
        }
        if (near_slice != j - 1) {
            sample_group(slices[j - 1], group, near_top, near_shade);
        }
        __m128i top;
        __m128i shade;
        sample_group(slice, group, top, shade);
        near_slice = j;
        const __m128i shows = _mm_cmplt_epi16(top, cover);
        if (_mm_movemask_epi8(shows) != 0) {
            fill_strips(group, top, shade, near_top, near_shade, cover, shows, slices[j - 1]);
            cover = _mm_min_epi16(cover, top);
            cover_max = largest_lane(cover);
        }
        near_top = top;
        near_shade = shade;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(terrain_cover + base), cover);
    group_highest_cover[group] = static_cast<std::int16_t>(cover_max);
    group_lowest_cover[group] = smallest_lane(cover);
}

} // namespace

bool terrain_fast::find_terrain() {
    if (world_state.camera_height < 0 || world_state.camera_height > HIGHEST_EYE) {
        return false;
    }
    int brightest = 0;
    for (int j = 0; j < TERRAIN_SLICES; ++j) {
        brightest |= make_slice(DEPTH_STEP * (j + 1), slices[j], pair_rows[j]);
    }
    if (brightest > HIGHEST_SHADE) {
        return false;
    }
    prepare_reciprocals();
    for (int group = 0; group < GROUPS; ++group) {
        walk_group(group);
    }
    return true;
}

// Copies the terrain pixels from terrain_index into the frame, row by row. Where a whole group
// is terrain each pixel is stored as four bytes, the fourth landing on the next pixel, which is
// stored next; the group's last pixel is stored as three.
void terrain_fast::paint_terrain_rows(std::int32_t first_row) {
    const Colour* palette = world_state.palette;
    std::int32_t top = FRAME_HEIGHT;
    for (int group = 0; group < GROUPS; ++group) {
        top = group_lowest_cover[group] < top ? group_lowest_cover[group] : top;
    }
    for (std::int32_t y = top + 1 > first_row ? top + 1 : first_row; y < FRAME_HEIGHT; ++y) {
        std::uint8_t* row = world_state.frame->bytes + y * FRAME_STRIDE;
        for (int group = 0; group < GROUPS; ++group) {
            if (y <= group_lowest_cover[group]) {
                continue;
            }
            const std::uint8_t* index = terrain_index[group][y];
            std::uint8_t* pixel = row + group * LANES * 3;
            if (y > group_highest_cover[group]) {
                for (int lane = 0; lane < LANES - 1; ++lane) {
                    put_pixel_spilling(pixel + lane * 3, palette[index[lane]]);
                }
                put_pixel(pixel + (LANES - 1) * 3, palette[index[LANES - 1]]);
                continue;
            }
            for (int lane = 0; lane < LANES; ++lane) {
                if (y > terrain_cover[group * LANES + lane]) {
                    put_pixel(pixel + lane * 3, palette[index[lane]]);
                }
            }
        }
    }
}

void terrain_pass_sse2() {
    if (terrain_fast::find_terrain()) {
        terrain_fast::paint_terrain_rows(0);
    } else {
        terrain_pass_plain();
    }
}

std::int32_t terrain_scratch_bytes() {
    return static_cast<std::int32_t>(sizeof slices + sizeof pair_rows + sizeof terrain_index +
                                     sizeof terrain_cover + sizeof group_lowest_cover +
                                     sizeof group_highest_cover + sizeof reciprocal_of);
}

#endif
