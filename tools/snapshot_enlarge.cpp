// A still enlarged for --scale, through the enlargement the program's scaled screen uses.
#include "common/pixel_enlarge.h"
#include "tools/snapshot_capture.h"

#include <cstddef>

SnapshotImage enlarge_image(const SnapshotImage& image, int scale) {
    const int channels = image.format == PixelFormat::rgb24 ? 3 : 1;
    SnapshotImage large;
    large.width = image.width * scale;
    large.height = image.height * scale;
    large.format = image.format;
    large.pixels.resize(static_cast<std::size_t>(large.width) * large.height * channels);
    enlarge_pixels(image.pixels.data(), static_cast<std::ptrdiff_t>(image.width) * channels,
                   image.width, image.height, channels, scale, large.pixels.data());
    return large;
}
