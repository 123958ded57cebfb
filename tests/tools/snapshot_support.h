// Helpers for the snapshot and image-file tests: image decoding (libpng for PNG, a strict reader
// for the PPM/PGM files our writer makes), the renderer's frames to compare pictures with, and
// runs of the real mirn-snapshot, on top of the scratch folders and program runs of
// tests/support/test_files.h.
#pragma once

#include "common/strict_decimal.h"
#include "render/render.h"
#include "tests/support/test_files.h"
#include "tests/support/world_fixture.h"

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
    if (bytes.size() < 3 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6') ||
        bytes[2] != '\n') {
        return false;
    }
    const std::size_t space = bytes.find(' ', 3);
    const std::size_t line_end = bytes.find('\n', 3);
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (space == std::string::npos || line_end == std::string::npos || space > line_end ||
        parse_decimal(std::string_view(bytes).substr(3, space - 3), 1, 65535, &width) !=
            DecimalResult::ok ||
        parse_decimal(std::string_view(bytes).substr(space + 1, line_end - space - 1), 1, 65535,
                      &height) != DecimalResult::ok) {
        return false;
    }
    const int channels = bytes[1] == '5' ? 1 : 3;
    // Rebuilt and compared, so that only the writer's own spelling passes (no leading zeros).
    const std::string header = std::string("P") + bytes[1] + "\n" + std::to_string(width) + " " +
                               std::to_string(height) + "\n255\n";
    if (bytes.compare(0, header.size(), header) != 0 ||
        bytes.size() != header.size() + static_cast<std::size_t>(width * height * channels)) {
        return false;
    }
    decoded->width = static_cast<int>(width);
    decoded->height = static_cast<int>(height);
    decoded->channels = channels;
    decoded->pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(header.size()), bytes.end());
    return true;
}

// Runs the tool; an argument starting with "@/" names a file inside folder.
inline ToolRun run_snapshot(const Arguments& arguments, const ScratchFolder& folder) {
    ScratchFolder capture;
    return run_program(MIRN_SNAPSHOT_PROGRAM, resolve_arguments(arguments, folder), capture.path);
}

struct Viewpoint {
    std::uint32_t tick;
    std::int32_t x;
    std::int32_t y;
};

// The frame the renderer draws for this world and camera, reordered to red, green, blue.
inline std::vector<std::uint8_t> rendered_rgb(const Viewpoint& v) {
    reset_world_state();
    build_world(v.tick);
    world_state.camera_x = v.x;
    world_state.camera_y = v.y;
    render_frame();
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < FRAME_BYTES; i += 3) {
        rgb.insert(rgb.end(),
                   {test_frame.bytes[i + 2], test_frame.bytes[i + 1], test_frame.bytes[i]});
    }
    return rgb;
}

// The image enlarged scale times: every pixel becomes a scale x scale block of its own colour.
inline DecodedImage enlarged(const DecodedImage& image, int scale) {
    DecodedImage large{image.width * scale, image.height * scale, image.channels, {}};
    for (int y = 0; y < large.height; ++y) {
        for (int x = 0; x < large.width; ++x) {
            const auto pixel =
                image.pixels.begin() + ((y / scale) * image.width + x / scale) * image.channels;
            large.pixels.insert(large.pixels.end(), pixel, pixel + image.channels);
        }
    }
    return large;
}
