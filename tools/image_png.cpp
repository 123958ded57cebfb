// PNG encoding through libpng's simplified writer, which keeps libpng's longjmp error handling
// inside the library instead of across our frames.
#include "tools/image_encoders.h"

#include <png.h>

#include <cstring>

bool encode_png(std::FILE* out, int width, int height, PixelFormat format,
                const std::uint8_t* pixels, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format == PixelFormat::grey8 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    const int row_bytes = width * (format == PixelFormat::grey8 ? 1 : 3);
    const bool written = png_image_write_to_stdio(&image, out, 0, pixels, row_bytes, nullptr) != 0;
    if (!written) {
        *error = image.message[0] != '\0' ? image.message : "PNG encoder failed";
    }
    png_image_free(&image);
    return written;
}
