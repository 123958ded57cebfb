// Binary PPM (P6) and PGM (P5): a short text header, then the samples row by row, one byte each.
#include "tools/image_encoders.h"

#include <cstddef>
#include <vector>

std::size_t row_bytes_of(int width, PixelFormat format) {
    return static_cast<std::size_t>(width) * (format == PixelFormat::grey8 ? 1 : 3);
}

bool encode_pnm(std::FILE* out, int width, int height, PixelFormat format, const ImageRows& rows) {
    const bool grey = format == PixelFormat::grey8;
    if (std::fprintf(out, "%s\n%d %d\n255\n", grey ? "P5" : "P6", width, height) < 0) {
        return false;
    }
    const std::size_t bytes = row_bytes_of(width, format);
    std::vector<std::uint8_t> scratch(bytes);
    for (int y = 0; y < height; ++y) {
        if (std::fwrite(rows.row(rows.source, y, scratch.data()), 1, bytes, out) != bytes) {
            return false;
        }
    }
    return true;
}
