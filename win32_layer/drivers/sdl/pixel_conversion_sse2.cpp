// SSE2 conversion: the same bytes as convert_bgr24_plain, sixteen pixels (48 source bytes, three
// loads, nothing read past the row) at a time; a row's last width % 16 pixels go through the
// plain code. SSE2 has no byte shuffle, so bytes move by shifts and masks:
//   - 32-bit layouts: four 3-byte pixels (bytes 0..11 of a vector) spread into four 32-bit lanes:
//     the two 64-bit halves take pixels 0-1 and 2-3 (bytes 0..7 and 6..13), then within each half
//     the second pixel moves up one byte, leaving every fourth byte zero;
//   - rgb24: in the 48-byte stream, byte i takes byte i + 2, i or i - 2 as i is a pixel's first,
//     middle or last byte; 16 is 1 modulo 3, so the three vectors see three phases of that.
#include "win32_layer/drivers/sdl/pixel_conversion.h"

#if defined(__SSE2__)

#include <cstring>
#include <emmintrin.h>

namespace {

constexpr int BLOCK_PIXELS = 16;

// Per 32-bit lane: the colour bytes; the fourth byte; green alone; red moved to byte 2.
const __m128i COLOUR_BYTES = _mm_set1_epi32(0x00FFFFFF);
const __m128i FOURTH_BYTE = _mm_set1_epi32(static_cast<int>(0xFF000000u));
const __m128i GREEN_BYTE = _mm_set1_epi32(0x0000FF00);
const __m128i THIRD_BYTE = _mm_set1_epi32(0x00FF0000);
// Per 64-bit half: the first pixel (bytes 0..2) and the second one once moved up (bytes 4..6).
const __m128i FIRST_PIXEL_OF_HALF = _mm_set1_epi64x(0x0000000000FFFFFFLL);
const __m128i SECOND_PIXEL_OF_HALF = _mm_set1_epi64x(0x00FFFFFF00000000LL);

// Four 3-byte pixels in bytes 0..11 of packed as four lanes of blue, green, red, 0.
inline __m128i spread_four(__m128i packed) {
    const __m128i halves = _mm_unpacklo_epi64(packed, _mm_srli_si128(packed, 6));
    const __m128i first = _mm_and_si128(halves, FIRST_PIXEL_OF_HALF);
    const __m128i second = _mm_and_si128(_mm_slli_epi64(halves, 8), SECOND_PIXEL_OF_HALF);
    return _mm_or_si128(first, second);
}

// Lanes of blue, green, red, 0 as red, green, blue, 0.
inline __m128i swap_red_blue(__m128i pixels) {
    const __m128i green = _mm_and_si128(pixels, GREEN_BYTE);
    const __m128i red_down = _mm_srli_epi32(pixels, 16); // the fourth byte is 0: red alone
    const __m128i blue_up = _mm_and_si128(_mm_slli_epi32(pixels, 16), THIRD_BYTE);
    return _mm_or_si128(_mm_or_si128(green, red_down), blue_up);
}

// Stores four lanes of colour (fourth byte 0) at target: with 255 in the fourth byte when
// opaque, otherwise with the fourth byte that target held.
template <bool opaque> inline void store_four(__m128i colour, std::uint8_t* target) {
    auto* place = reinterpret_cast<__m128i*>(target);
    const __m128i fourth =
        opaque ? FOURTH_BYTE : _mm_and_si128(_mm_loadu_si128(place), FOURTH_BYTE);
    _mm_storeu_si128(place, _mm_or_si128(colour, fourth));
}

// Bytes j of a vector whose stream position (j + phase) is the channel'th byte of a pixel.
struct ChannelMasks {
    __m128i of[3][3]; // [phase][channel]
};

ChannelMasks make_channel_masks() {
    ChannelMasks masks;
    for (int phase = 0; phase < 3; ++phase) {
        for (int channel = 0; channel < 3; ++channel) {
            alignas(16) std::uint8_t bytes[16];
            for (int j = 0; j < 16; ++j) {
                bytes[j] = (j + phase) % 3 == channel ? 0xFF : 0x00;
            }
            masks.of[phase][channel] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
        }
    }
    return masks;
}

const ChannelMasks CHANNEL_MASKS = make_channel_masks();

// One vector of the stream with its first and last bytes swapped in every pixel: shifted_down
// holds the stream two bytes further on, shifted_up two bytes back, at the vector's phase.
inline __m128i swap_first_last(__m128i middle, __m128i shifted_down, __m128i shifted_up,
                               int phase) {
    const __m128i(&mask)[3] = CHANNEL_MASKS.of[phase];
    return _mm_or_si128(
        _mm_or_si128(_mm_and_si128(shifted_down, mask[0]), _mm_and_si128(middle, mask[1])),
        _mm_and_si128(shifted_up, mask[2]));
}

void convert_row_rgb24(const std::uint8_t* source, std::uint8_t* target, int width,
                       PixelLayout layout) {
    int x = 0;
    for (; x + BLOCK_PIXELS <= width; x += BLOCK_PIXELS) {
        const std::uint8_t* in = source + x * 3;
        auto* out = reinterpret_cast<__m128i*>(target + x * 3);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        const __m128i a_down = _mm_or_si128(_mm_srli_si128(a, 2), _mm_slli_si128(b, 14));
        const __m128i b_down = _mm_or_si128(_mm_srli_si128(b, 2), _mm_slli_si128(c, 14));
        const __m128i c_down = _mm_srli_si128(c, 2);
        const __m128i a_up = _mm_slli_si128(a, 2);
        const __m128i b_up = _mm_or_si128(_mm_slli_si128(b, 2), _mm_srli_si128(a, 14));
        const __m128i c_up = _mm_or_si128(_mm_slli_si128(c, 2), _mm_srli_si128(b, 14));
        _mm_storeu_si128(out, swap_first_last(a, a_down, a_up, 0));
        _mm_storeu_si128(out + 1, swap_first_last(b, b_down, b_up, 1));
        _mm_storeu_si128(out + 2, swap_first_last(c, c_down, c_up, 2));
    }
    convert_bgr24_row_plain(source + x * 3, target + x * 3, width - x, layout);
}

template <bool swap, bool opaque>
void convert_row_32(const std::uint8_t* source, std::uint8_t* target, int width,
                    PixelLayout layout) {
    int x = 0;
    for (; x + BLOCK_PIXELS <= width; x += BLOCK_PIXELS) {
        const std::uint8_t* in = source + x * 3;
        std::uint8_t* out = target + x * 4;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        // Pixels 0-3, 4-7, 8-11 and 12-15, each group in bytes 0..11.
        const __m128i groups[4] = {a, _mm_or_si128(_mm_srli_si128(a, 12), _mm_slli_si128(b, 4)),
                                   _mm_or_si128(_mm_srli_si128(b, 8), _mm_slli_si128(c, 8)),
                                   _mm_srli_si128(c, 4)};
        for (int group = 0; group < 4; ++group) {
            __m128i colour = spread_four(groups[group]);
            if constexpr (swap) {
                colour = swap_red_blue(colour);
            }
            store_four<opaque>(colour, out + group * 16);
        }
    }
    convert_bgr24_row_plain(source + x * 3, target + x * 4, width - x, layout);
}

} // namespace

void convert_bgr24_sse2(const std::uint8_t* source, std::intptr_t source_stride,
                        std::uint8_t* target, std::intptr_t target_stride, int width, int height,
                        PixelLayout layout) {
    void (*convert_row)(const std::uint8_t*, std::uint8_t*, int, PixelLayout) = nullptr;
    switch (layout) {
    case PixelLayout::bgr24:
        for (int row = 0; row < height; ++row) {
            std::memcpy(target + row * target_stride, source + row * source_stride,
                        static_cast<std::size_t>(width) * 3);
        }
        return;
    case PixelLayout::rgb24:
        convert_row = convert_row_rgb24;
        break;
    case PixelLayout::bgrx32:
        convert_row = convert_row_32<false, false>;
        break;
    case PixelLayout::rgbx32:
        convert_row = convert_row_32<true, false>;
        break;
    case PixelLayout::bgra32:
        convert_row = convert_row_32<false, true>;
        break;
    case PixelLayout::rgba32:
        convert_row = convert_row_32<true, true>;
        break;
    }
    for (int row = 0; row < height; ++row) {
        convert_row(source + row * source_stride, target + row * target_stride, width, layout);
    }
}

#endif
