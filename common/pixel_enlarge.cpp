// Each source row is widened once and then copied for the block's remaining rows.
#include "common/pixel_enlarge.h"

#include <cstring>

void enlarge_pixels(const std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                    int bytes_per_pixel, int scale, std::uint8_t* out) {
    const std::size_t pixel_bytes = static_cast<std::size_t>(bytes_per_pixel);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * scale * pixel_bytes;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = pixels + row * stride;
        std::uint8_t* first = out + static_cast<std::size_t>(row) * scale * row_bytes;
        std::uint8_t* at = first;
        for (int column = 0; column < width; ++column, source += pixel_bytes) {
            for (int copy = 0; copy < scale; ++copy, at += pixel_bytes) {
                std::memcpy(at, source, pixel_bytes);
            }
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(first + copy * row_bytes, first, row_bytes);
        }
    }
}
