// mirn-xwd2png IN.xwd OUT.png: turns an X window dump (for instance a screenshot kept by a failed
// end-to-end test) into an image file that ordinary viewers open. The output kind follows OUT's
// extension (.png, .ppm); "-" writes PNG to standard output.
#include "common/exit_codes.h"
#include "tools/image_file.h"
#include "tools/xwd_image.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mirn-xwd2png IN.xwd OUT.png\n");
        return XWD2PNG_BAD_USAGE;
    }
    const std::string out_path = argv[2];
    ImageKind kind{};
    if (!image_kind_for_path(out_path, &kind) || kind == ImageKind::pgm) {
        std::fprintf(stderr, "mirn-xwd2png: %s: output must end in .png or .ppm\n",
                     out_path.c_str());
        return XWD2PNG_BAD_USAGE;
    }
    RgbImage image;
    std::string error;
    if (!read_xwd_file(argv[1], &image, &error) ||
        !write_image_file(out_path, image.width, image.height, PixelFormat::rgb24, image.rgb.data(),
                          &error)) {
        std::fprintf(stderr, "mirn-xwd2png: %s\n", error.c_str());
        return XWD2PNG_FAILED;
    }
    return EXIT_NORMAL;
}
