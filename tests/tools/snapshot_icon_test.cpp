// Square icons of a picture: the middle square is cut as promised and each icon pixel is the
// area-weighted average of what it covers, on small pictures whose icons are worked out by hand.
#include "tools/snapshot_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct IconCase {
    const char* name;
    int width;
    int height;
    PixelFormat format;
    std::vector<std::uint8_t> pixels;
    int size;
    std::vector<std::uint8_t> expected;
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr auto GREY = PixelFormat::grey8;
constexpr auto RGB = PixelFormat::rgb24;

const IconCase icon_cases[] = {
    {"SameSizeIsTheSquareItself", 2, 2, GREY, {1, 2, 3, 4}, 2, {1, 2, 3, 4}},
    {"WidePictureLosesBothEnds", 4, 2, GREY, {10, 20, 30, 40, 50, 60, 70, 80}, 2, {20, 30, 60, 70}},
    {"OddColumnCutFromTheRight", 2, 1, GREY, {10, 20}, 1, {10}},
    {"TallPictureLosesTopAndBottom", 1, 4, GREY, {10, 20, 30, 40}, 1, {20}},
    // (10 + 20 + 30 + 42) / 4 = 25.5, rounded to nearest.
    {"HalvingAveragesEachBlockRounded", 2, 2, GREY, {10, 20, 30, 42}, 1, {26}},
    // Each icon pixel covers one whole and one half square pixel on each axis, weights 2 and 1:
    // columns (2 * 0 + 90) / 3 = 30 and (90 + 2 * 180) / 3 = 150, rows add (2 * 0 + 9) / 3 = 3
    // and (9 + 2 * 18) / 3 = 15.
    {"ThreeToTwoWeighsByArea",
     3,
     3,
     GREY,
     {0, 90, 180, 9, 99, 189, 18, 108, 198},
     2,
     {33, 153, 45, 165}},
    // Enlarging: the middle icon pixel lies half on each square pixel.
    {"TwoToThreeSharesTheMiddle",
     2,
     2,
     GREY,
     {0, 100, 100, 200},
     3,
     {0, 50, 100, 50, 100, 150, 100, 150, 200}},
    {"ColoursAveragedApart",
     2,
     2,
     RGB,
     {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 1, 1},
     1,
     {64, 64, 64}},
    {"ColoursKeptInOrder", 1, 1, RGB, {1, 2, 3}, 2, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
};

class SnapshotIcon : public testing::TestWithParam<IconCase> {};

TEST_P(SnapshotIcon, IsTheAreaAverageOfTheMiddleSquare) {
    const IconCase& c = GetParam();
    SnapshotImage picture;
    picture.width = c.width;
    picture.height = c.height;
    picture.format = c.format;
    picture.pixels = c.pixels;
    const SnapshotImage icon = icon_image(picture, c.size);
    EXPECT_EQ(icon.width, c.size);
    EXPECT_EQ(icon.height, c.size);
    EXPECT_EQ(icon.format, c.format);
    EXPECT_EQ(icon.pixels, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotIcon, testing::ValuesIn(icon_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
