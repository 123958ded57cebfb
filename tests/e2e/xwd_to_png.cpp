// xwd-to-png IN.xwd OUT.png: a helper for reading the X window dumps that end-to-end runs on a
// virtual screen produce (`xwd -root -silent`), as an image file that ordinary viewers open. It is
// no part of the product: built with the tests, never installed. The output kind follows OUT's
// extension (.png, .ppm); "-" writes PNG to standard output.
#include "tools/image_file.h"
#include "tools/xwd_image.h"

#include <cstdio>
#include <string>

namespace {

constexpr int CONVERTED = 0;
constexpr int CONVERSION_FAILED = 1; // the dump could not be read or the image written
constexpr int BAD_USAGE = 2;         // not two arguments, or an output of another kind

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xwd-to-png IN.xwd OUT.png\n");
        return BAD_USAGE;
    }
    const std::string out_path = argv[2];
    ImageKind kind{};
    if (!image_kind_for_path(out_path, &kind) || kind == ImageKind::pgm) {
        std::fprintf(stderr, "xwd-to-png: %s: output must end in .png or .ppm\n", out_path.c_str());
        return BAD_USAGE;
    }
    RgbImage image;
    std::string error;
    if (!read_xwd_file(argv[1], &image, &error) ||
        !write_image_file(out_path, image.width, image.height, PixelFormat::rgb24, image.rgb.data(),
                          &error)) {
        std::fprintf(stderr, "xwd-to-png: %s\n", error.c_str());
        return CONVERSION_FAILED;
    }
    return CONVERTED;
}
