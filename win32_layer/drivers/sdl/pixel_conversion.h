// Conversion of 24-bit pixels (blue, green, red: a bitmap section's layout) into the layout of a
// window's surface, for the copy of the view to the screen. Knows nothing of any display library:
// a display driver names its surface's layout with PixelLayout.
//
// convert_bgr24 is the shipped version: SSE2 where the target has it, otherwise the plain one.
// convert_bgr24_plain is the reference every faster version must match byte for byte.
// Rows are `stride` bytes apart, negative when they run upward in memory (a bottom-up bitmap);
// source and target must not overlap. Only the bytes of the width x height pixels are written,
// and the fourth byte of an x layout is left as it was.
#pragma once

#include <cstdint>

// A surface's pixel layout, named by its bytes in memory, first byte first.
enum class PixelLayout : std::uint8_t {
    bgr24,  // blue, green, red: the source's own layout, copied as it is
    rgb24,  // red, green, blue
    bgrx32, // blue, green, red, and a fourth byte left as it was
    rgbx32, // red, green, blue, and a fourth byte left as it was
    bgra32, // blue, green, red, 255 (opaque)
    rgba32, // red, green, blue, 255 (opaque)
};

inline constexpr PixelLayout ALL_PIXEL_LAYOUTS[] = {PixelLayout::bgr24,  PixelLayout::rgb24,
                                                    PixelLayout::bgrx32, PixelLayout::rgbx32,
                                                    PixelLayout::bgra32, PixelLayout::rgba32};

// Bytes per pixel of layout: 3 or 4.
constexpr int bytes_per_pixel(PixelLayout layout) {
    return layout == PixelLayout::bgr24 || layout == PixelLayout::rgb24 ? 3 : 4;
}

// The layout's name as written above ("bgrx32"), for messages.
const char* pixel_layout_name(PixelLayout layout);

// Converts width x height pixels, one pixel at a time: the reference.
void convert_bgr24_plain(const std::uint8_t* source, std::intptr_t source_stride,
                         std::uint8_t* target, std::intptr_t target_stride, int width, int height,
                         PixelLayout layout);

// Converts one row of width pixels, one pixel at a time; the SSE2 version ends its rows with it.
void convert_bgr24_row_plain(const std::uint8_t* source, std::uint8_t* target, int width,
                             PixelLayout layout);

#if defined(__SSE2__)
// The same bytes as convert_bgr24_plain, sixteen pixels at a time (bgr24: a copy of each row).
void convert_bgr24_sse2(const std::uint8_t* source, std::intptr_t source_stride,
                        std::uint8_t* target, std::intptr_t target_stride, int width, int height,
                        PixelLayout layout);
#endif

// The shipped conversion: the same bytes as convert_bgr24_plain.
inline void convert_bgr24(const std::uint8_t* source, std::intptr_t source_stride,
                          std::uint8_t* target, std::intptr_t target_stride, int width, int height,
                          PixelLayout layout) {
#if defined(__SSE2__)
    convert_bgr24_sse2(source, source_stride, target, target_stride, width, height, layout);
#else
    convert_bgr24_plain(source, source_stride, target, target_stride, width, height, layout);
#endif
}
