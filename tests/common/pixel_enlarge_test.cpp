// Nearest-neighbour enlargement over strided rows: every output pixel is the source pixel its
// block covers, whatever the gap between source rows (wider than the picture, or rows running
// upward), and no byte of the gap reaches the output.
#include "common/pixel_enlarge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint8_t GAP = 0xEE; // the bytes between source rows

struct EnlargeCase {
    const char* name;
    int width;
    int height;
    int bytes_per_pixel;
    int scale;
    int gap_bytes;    // bytes after each source row beyond its pixels
    bool rows_upward; // the first row last in memory, as in a bottom-up bitmap
};

void PrintTo(const EnlargeCase& c, std::ostream* os) {
    *os << c.name;
}

const EnlargeCase enlarge_cases[] = {
    {"OneToOneTight", 3, 2, 3, 1, 0, false}, {"TwoTight", 3, 2, 3, 2, 0, false},
    {"TwoWithAGap", 3, 2, 3, 2, 5, false},   {"ThreeWithAGap", 4, 3, 3, 3, 7, false},
    {"GreyWithAGap", 5, 2, 1, 4, 3, false},  {"OneToOneWithAGap", 2, 3, 3, 1, 4, false},
    {"RowsUpward", 3, 3, 3, 2, 2, true},
};

class PixelEnlarge : public testing::TestWithParam<EnlargeCase> {};

TEST_P(PixelEnlarge, EveryBlockIsItsSourcePixelAndNoGapByteShows) {
    const EnlargeCase& c = GetParam();
    const int row_bytes = c.width * c.bytes_per_pixel;
    const int stride_bytes = row_bytes + c.gap_bytes;
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(stride_bytes) * c.height, GAP);
    // Pixel bytes all differ from one another and from the gap.
    for (int row = 0; row < c.height; ++row) {
        const int memory_row = c.rows_upward ? c.height - 1 - row : row;
        for (int byte = 0; byte < row_bytes; ++byte) {
            memory[static_cast<std::size_t>(memory_row * stride_bytes + byte)] =
                static_cast<std::uint8_t>(1 + row * row_bytes + byte);
        }
    }
    const std::uint8_t* first_row =
        memory.data() + (c.rows_upward ? (c.height - 1) * stride_bytes : 0);
    const std::ptrdiff_t stride = c.rows_upward ? -stride_bytes : stride_bytes;
    const int out_width = c.width * c.scale;
    const int out_height = c.height * c.scale;
    std::vector<std::uint8_t> out(
        static_cast<std::size_t>(out_width) * out_height * c.bytes_per_pixel, 0);
    enlarge_pixels(first_row, stride, c.width, c.height, c.bytes_per_pixel, c.scale, out.data());
    for (int y = 0; y < out_height; ++y) {
        for (int x = 0; x < out_width; ++x) {
            for (int byte = 0; byte < c.bytes_per_pixel; ++byte) {
                const int row = y / c.scale;
                const int column = x / c.scale;
                const std::uint8_t expected = static_cast<std::uint8_t>(
                    1 + row * row_bytes + column * c.bytes_per_pixel + byte);
                ASSERT_EQ(
                    out[static_cast<std::size_t>((y * out_width + x) * c.bytes_per_pixel + byte)],
                    expected)
                    << "output pixel (" << x << ", " << y << ") byte " << byte;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PixelEnlarge, testing::ValuesIn(enlarge_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
