// Helpers for the snapshot and image-file tests: image decoding (libpng for PNG, a strict reader
// for the PPM/PGM files our writer makes), on top of the scratch folders and program runs of
// tests/test_files.h.
#pragma once

#include "tests/test_files.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A decoded image: channels 1 (grey) or 3 (red, green, blue), rows top first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes PNG bytes in the format they were stored in (grey stays grey, RGB stays RGB).
inline bool decode_png(const std::string& bytes, DecodedImage* decoded) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return false;
    }
    if (image.format != PNG_FORMAT_GRAY && image.format != PNG_FORMAT_RGB) {
        png_image_free(&image);
        return false;
    }
    decoded->width = static_cast<int>(image.width);
    decoded->height = static_cast<int>(image.height);
    decoded->channels = image.format == PNG_FORMAT_GRAY ? 1 : 3;
    decoded->pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, decoded->pixels.data(), 0, nullptr) != 0;
}

// Decodes exactly the binary PPM/PGM layout the writer produces: "P6\nW H\n255\n" (or P5), then
// the samples and nothing more.
inline bool decode_pnm(const std::string& bytes, DecodedImage* decoded) {
    int width = 0;
    int height = 0;
    int consumed = 0;
    char magic = 0;
    if (std::sscanf(bytes.c_str(), "P%c\n%d %d\n255\n%n", &magic, &width, &height, &consumed) !=
            3 ||
        consumed == 0 || (magic != '5' && magic != '6')) {
        return false;
    }
    const int channels = magic == '5' ? 1 : 3;
    const std::string header = std::string("P") + magic + "\n" + std::to_string(width) + " " +
                               std::to_string(height) + "\n255\n";
    if (bytes.compare(0, header.size(), header) != 0 ||
        bytes.size() != header.size() + static_cast<std::size_t>(width) * height * channels) {
        return false;
    }
    decoded->width = width;
    decoded->height = height;
    decoded->channels = channels;
    decoded->pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(header.size()), bytes.end());
    return true;
}

