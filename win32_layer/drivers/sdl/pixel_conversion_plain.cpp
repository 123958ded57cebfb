// The reference conversion: every pixel on its own, every byte named.
#include "win32_layer/drivers/sdl/pixel_conversion.h"

namespace {

constexpr std::uint8_t OPAQUE = 255;

// Writes one pixel of blue, green and red in layout at target.
template <PixelLayout layout>
void store_pixel(std::uint8_t blue, std::uint8_t green, std::uint8_t red, std::uint8_t* target) {
    // Fixed by the template argument at compile time, so the loop in convert_row needs no layout
    // test per pixel. Green is the middle byte in either order.
    constexpr bool red_first = layout == PixelLayout::rgb24 || layout == PixelLayout::rgbx32 ||
                               layout == PixelLayout::rgba32;
    target[0] = red_first ? red : blue;
    target[1] = green;
    target[2] = red_first ? blue : red;
    // The x layouts must skip this write to keep their fourth byte. In a 3-byte layout target[3]
    // would already be the next pixel's first byte, or lie past the row after the last pixel.
    if constexpr (layout == PixelLayout::bgra32 || layout == PixelLayout::rgba32) {
        target[3] = OPAQUE;
    }
}

// One row, the layout fixed for the whole loop.
template <PixelLayout layout>
void convert_row(const std::uint8_t* source, std::uint8_t* target, int width) {
    constexpr int target_bytes = bytes_per_pixel(layout);
    // A width of 0 writes nothing, which the SSE2 rows rely on when width is a multiple of 16.
    // Pixel 2 is read from byte 6 and written at byte 6 or, in a 32-bit layout, byte 8.
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = source + x * 3;
        store_pixel<layout>(pixel[0], pixel[1], pixel[2], target + x * target_bytes);
    }
}

} // namespace

const char* pixel_layout_name(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::bgr24:
        return "bgr24";
    case PixelLayout::rgb24:
        return "rgb24";
    case PixelLayout::bgrx32:
        return "bgrx32";
    case PixelLayout::rgbx32:
        return "rgbx32";
    case PixelLayout::bgra32:
        return "bgra32";
    case PixelLayout::rgba32:
        return "rgba32";
    }
    // Reached only by a value that is none of the enumerators, so a message still gets a valid
    // string.
    return "unknown";
}

void convert_bgr24_row_plain(const std::uint8_t* source, std::uint8_t* target, int width,
                             PixelLayout layout) {
    // Turns the run-time layout into a template argument once per row. A value outside the
    // enumerators writes nothing.
    switch (layout) {
    case PixelLayout::bgr24:
        return convert_row<PixelLayout::bgr24>(source, target, width);
    case PixelLayout::rgb24:
        return convert_row<PixelLayout::rgb24>(source, target, width);
    case PixelLayout::bgrx32:
        return convert_row<PixelLayout::bgrx32>(source, target, width);
    case PixelLayout::rgbx32:
        return convert_row<PixelLayout::rgbx32>(source, target, width);
    case PixelLayout::bgra32:
        return convert_row<PixelLayout::bgra32>(source, target, width);
    case PixelLayout::rgba32:
        return convert_row<PixelLayout::rgba32>(source, target, width);
    }
}

void convert_bgr24_plain(const std::uint8_t* source, std::intptr_t source_stride,
                         std::uint8_t* target, std::intptr_t target_stride, int width, int height,
                         PixelLayout layout) {
    // Both pointers name the first row handled, not the lowest address: with a stride of -12, row
    // 2 starts 24 bytes before source.
    for (int row = 0; row < height; ++row) {
        convert_bgr24_row_plain(source + row * source_stride, target + row * target_stride, width,
                                layout);
    }
}
