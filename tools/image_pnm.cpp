// Binary PPM (P6) and PGM (P5): a short text header, then the samples row by row, one byte each.
#include "tools/image_encoders.h"

#include <cstddef>

bool encode_pnm(std::FILE* out, int width, int height, PixelFormat format,
                const std::uint8_t* pixels) {
    const bool grey = format == PixelFormat::grey8;
    if (std::fprintf(out, "%s\n%d %d\n255\n", grey ? "P5" : "P6", width, height) < 0) {
        return false;
    }
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (grey ? 1 : 3);
    return std::fwrite(pixels, 1, bytes, out) == bytes;
}
