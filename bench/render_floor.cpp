// The floor frame, in SSE2 as the renderer is: a map row is read sixteen samples at a time and
// stored interleaved, a group sample's eight columns are located in vector lanes and their cells
// loaded four bytes at a time (both cells of a column, both maps), and the frame is written in
// sixteen-byte stores.
#include "bench/render_floor.h"

#include "world/world_state.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

SampleLog recording;

#if defined(__SSE2__)

constexpr int PAIR_ROW_SIZE = MAP_SIZE + 8; // 257 used; padded to whole vectors
alignas(16) std::uint16_t pair_rows[TERRAIN_SLICES][PAIR_ROW_SIZE];
__m128i lane_offsets[TERRAIN_SLICES][2]; // lane * step, lanes 0..3 and 4..7

// Both maps' row map_row into one row of pairs, smooth | shade << 8, the first cell again at the
// end; returns the row's samples folded together.
__m128i read_rows(std::int32_t map_row, std::uint16_t* pairs) {
    const std::uint8_t* smooth = world_state.smooth_map + map_row * MAP_SIZE;
    const std::uint8_t* shade = world_state.shade_map + map_row * MAP_SIZE;
    __m128i folded = _mm_setzero_si128();
    for (int cell = 0; cell < MAP_SIZE; cell += 16) {
        const __m128i smooth_samples =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(smooth + cell));
        const __m128i shade_samples =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(shade + cell));
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs + cell),
                        _mm_unpacklo_epi8(smooth_samples, shade_samples));
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs + cell + 8),
                        _mm_unpackhi_epi8(smooth_samples, shade_samples));
        folded = _mm_max_epu8(folded, _mm_max_epu8(smooth_samples, shade_samples));
    }
    pairs[MAP_SIZE] = pairs[0];
    return folded;
}

std::int32_t pair_at(const std::uint16_t* pairs, int cell) {
    std::int32_t both;
    std::memcpy(&both, pairs + cell, sizeof both);
    return both;
}

// The four bytes of each of the eight columns of a group sample.
__m128i load_sample(const GroupSample& sample) {
    const std::uint16_t* pairs = pair_rows[sample.slice];
    const __m128i at = _mm_set1_epi32(static_cast<int>(sample.position));
    const __m128i cell_bits = _mm_set1_epi32(0x00FF0000);
    const __m128i low = _mm_and_si128(_mm_add_epi32(at, lane_offsets[sample.slice][0]), cell_bits);
    const __m128i high = _mm_and_si128(_mm_add_epi32(at, lane_offsets[sample.slice][1]), cell_bits);
    const __m128i first = _mm_setr_epi32(
        pair_at(pairs, _mm_extract_epi16(low, 1)), pair_at(pairs, _mm_extract_epi16(low, 3)),
        pair_at(pairs, _mm_extract_epi16(low, 5)), pair_at(pairs, _mm_extract_epi16(low, 7)));
    const __m128i second = _mm_setr_epi32(
        pair_at(pairs, _mm_extract_epi16(high, 1)), pair_at(pairs, _mm_extract_epi16(high, 3)),
        pair_at(pairs, _mm_extract_epi16(high, 5)), pair_at(pairs, _mm_extract_epi16(high, 7)));
    return _mm_add_epi8(first, second);
}

#endif

} // namespace

bool record_floor_frame(FloorFrame& frame) {
    const bool recorded = render_frame_recording_samples(recording);
    std::memcpy(frame.map_rows, recording.map_rows, sizeof frame.map_rows);
    std::memcpy(frame.steps, recording.steps, sizeof frame.steps);
    frame.samples.assign(recording.samples, recording.samples + recording.count);
    return recorded;
}

bool record_floor_path(const CameraPoint (&path)[CAMERA_PATH_FRAMES],
                       FloorFrame (&frames)[CAMERA_PATH_FRAMES]) {
    bool recorded = true;
    for (int i = 0; i < CAMERA_PATH_FRAMES; ++i) {
        place_camera(path[i]);
        recorded = record_floor_frame(frames[i]) && recorded;
    }
    return recorded;
}

void fly_floor_path(const FloorFrame (&frames)[CAMERA_PATH_FRAMES]) {
    for (const FloorFrame& frame : frames) {
        floor_frame(frame);
    }
}

void floor_frame([[maybe_unused]] const FloorFrame& frame) {
#if defined(__SSE2__)
    __m128i folded = _mm_setzero_si128();
    for (int slice = 0; slice < TERRAIN_SLICES; ++slice) {
        folded = _mm_xor_si128(folded, read_rows(frame.map_rows[slice], pair_rows[slice]));
        const int step = static_cast<int>(frame.steps[slice]);
        lane_offsets[slice][0] = _mm_setr_epi32(0, step, 2 * step, 3 * step);
        lane_offsets[slice][1] = _mm_add_epi32(lane_offsets[slice][0], _mm_set1_epi32(4 * step));
    }
    for (const GroupSample& sample : frame.samples) {
        folded = _mm_add_epi8(folded, load_sample(sample));
    }
    std::uint8_t* bytes = world_state.frame->bytes;
#pragma GCC unroll 8
    for (int offset = 0; offset < FRAME_BYTES; offset += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + offset), folded);
    }
#endif
}
