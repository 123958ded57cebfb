// Each source row is widened once and then copied for the block's remaining rows.
#include "common/pixel_enlarge.h"

#include <cstring>

// Source and output both advance pixel by pixel, so bytes keep their order; memcpy needs the two
// buffers not to overlap.
void widen_row(const std::uint8_t* row, int width, int bytes_per_pixel, int scale,
               std::uint8_t* out) {
    const std::size_t pixel_bytes = static_cast<std::size_t>(bytes_per_pixel);
    for (int column = 0; column < width; ++column, row += pixel_bytes) {
        for (int copy = 0; copy < scale; ++copy, out += pixel_bytes) {
            std::memcpy(out, row, pixel_bytes);
        }
    }
}

void enlarge_pixels(const std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                    int bytes_per_pixel, int scale, std::uint8_t* out) {
    // Casting width first makes the whole product size_t, so large pictures don't overflow int.
    const std::size_t row_bytes =
        static_cast<std::size_t>(width) * scale * static_cast<std::size_t>(bytes_per_pixel);
    for (int row = 0; row < height; ++row) {
        // At scale 3, source row 2 starts at output row 6.
        std::uint8_t* first = out + static_cast<std::size_t>(row) * scale * row_bytes;
        // The stride is signed and steps over any padding between source rows.
        widen_row(pixels + row * stride, width, bytes_per_pixel, scale, first);
        // Starts at 1 because widen_row already wrote the block's first row; scale 1 copies
        // nothing.
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(first + copy * row_bytes, first, row_bytes);
        }
    }
}
