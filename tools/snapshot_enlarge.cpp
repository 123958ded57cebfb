// Nearest-neighbour enlargement: each source row is widened once and then copied for the block's
// remaining rows, so every pixel becomes an exact scale x scale block of its own bytes.
#include "tools/snapshot_capture.h"

#include <algorithm>
#include <cstddef>

SnapshotImage enlarge_image(const SnapshotImage& image, int scale) {
    const int channels = image.format == PixelFormat::rgb24 ? 3 : 1;
    SnapshotImage large;
    large.width = image.width * scale;
    large.height = image.height * scale;
    large.format = image.format;
    large.pixels.resize(static_cast<std::size_t>(large.width) * large.height * channels);
    const std::size_t row_bytes = static_cast<std::size_t>(large.width) * channels;
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = large.pixels.data() + static_cast<std::size_t>(y) * scale * row_bytes;
        const std::uint8_t* source =
            image.pixels.data() + static_cast<std::size_t>(y) * image.width * channels;
        for (int x = 0; x < image.width; ++x) {
            for (int copy = 0; copy < scale; ++copy) {
                std::copy_n(source + x * channels, channels,
                            row + (static_cast<std::size_t>(x) * scale + copy) * channels);
            }
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::copy_n(row, row_bytes, row + copy * row_bytes);
        }
    }
    return large;
}
