// Square icons of a picture: the middle square averaged down (or up) to the icon's size.
//
// Along each axis the square and the icon are measured in the same units, 1/size of a square
// pixel and 1/side of an icon pixel, so that every pixel edge of both grids lies on a whole unit:
// icon pixel i spans [i * side, (i + 1) * side) and square pixel j spans [j * size,
// (j + 1) * size). The overlap of the two spans is the weight of square pixel j in icon pixel i
// along that axis; the weights of one icon pixel add up to side on each axis, side * side in all.
#include "tools/snapshot_capture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The first and one past the last square pixel that icon pixel i overlaps.
struct Span {
    int first;
    int end;
};

Span square_pixels_under(int i, int side, int size) {
    const std::int64_t begin = static_cast<std::int64_t>(i) * side;
    const std::int64_t end = begin + side;
    return {static_cast<int>(begin / size), static_cast<int>((end + size - 1) / size)};
}

// How much of square pixel j lies under icon pixel i, in units.
std::int64_t overlap(int i, int j, int side, int size) {
    const std::int64_t icon_begin = static_cast<std::int64_t>(i) * side;
    const std::int64_t square_begin = static_cast<std::int64_t>(j) * size;
    return std::max<std::int64_t>(0, std::min(icon_begin + side, square_begin + size) -
                                         std::max(icon_begin, square_begin));
}

} // namespace

SnapshotImage icon_image(const SnapshotImage& image, int size) {
    const int channels = image.format == PixelFormat::rgb24 ? 3 : 1;
    const int side = std::min(image.width, image.height);
    const int left = (image.width - side) / 2;
    const int top = (image.height - side) / 2;
    const std::int64_t total_weight = static_cast<std::int64_t>(side) * side;
    SnapshotImage icon;
    icon.width = size;
    icon.height = size;
    icon.format = image.format;
    icon.pixels.resize(static_cast<std::size_t>(size) * size * channels);
    for (int y = 0; y < size; ++y) {
        const Span rows = square_pixels_under(y, side, size);
        for (int x = 0; x < size; ++x) {
            const Span columns = square_pixels_under(x, side, size);
            std::int64_t sums[3] = {0, 0, 0};
            for (int row = rows.first; row < rows.end; ++row) {
                const std::int64_t row_weight = overlap(y, row, side, size);
                for (int column = columns.first; column < columns.end; ++column) {
                    const std::int64_t weight = row_weight * overlap(x, column, side, size);
                    const std::uint8_t* pixel =
                        image.pixels.data() +
                        (static_cast<std::size_t>(top + row) * image.width + left + column) *
                            channels;
                    for (int c = 0; c < channels; ++c) {
                        sums[c] += weight * pixel[c];
                    }
                }
            }
            std::uint8_t* out =
                icon.pixels.data() + (static_cast<std::size_t>(y) * size + x) * channels;
            for (int c = 0; c < channels; ++c) {
                out[c] = static_cast<std::uint8_t>((sums[c] + total_weight / 2) / total_weight);
            }
        }
    }
    return icon;
}
