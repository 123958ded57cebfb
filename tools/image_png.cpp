// PNG encoding through libpng's row-by-row writer: the header, an sRGB chunk and default
// compression and filtering, which make the very bytes its simplified writer makes of a whole
// image. libpng reports errors by a long jump, which lands in write_png alone: no object of
// ours with a destructor lies between it and libpng.
#include "tools/image_encoders.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

// What libpng's error handler leaves for the caller.
struct PngFailure {
    const char* message = nullptr;
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void write_rows(png_structp png, png_infop info, int width, int height, PixelFormat format,
                const ImageRows& rows, std::uint8_t* scratch) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 format == PixelFormat::grey8 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows.row(rows.source, y, scratch));
    }
    png_write_end(png, nullptr);
}

// True when written; false with failure->message set when libpng gave up.
bool write_png(std::FILE* out, png_structp png, png_infop info, int width, int height,
               PixelFormat format, const ImageRows& rows, std::uint8_t* scratch) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_init_io(png, out);
    write_rows(png, info, width, height, format, rows, scratch);
    return true;
}

} // namespace

bool encode_png(std::FILE* out, int width, int height, PixelFormat format, const ImageRows& rows,
                std::string* error) {
    std::vector<std::uint8_t> scratch(row_bytes_of(width, format));
    PngFailure failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written =
        info != nullptr && write_png(out, png, info, width, height, format, rows, scratch.data());
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!written) {
        *error = failure.message != nullptr ? failure.message : "PNG encoder failed";
    }
    return written;
}
