// Pixels of pictures: the frame's and the palette's colours in red, green, blue order (with an
// opaque alpha for a canvas), nothing written past the pixels asked for, and the maps stretched
// over the grey scale from both ends of their ranges, rounding down.
#include "render/picture_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks the conversion of packed colours and frame bytes into output bytes, and the stretching of
// map samples. The three pixel tests share one method: they fill a buffer larger than needed with
// this marker byte, convert into it, compare the leading bytes with expected ones and then require
// the marker in the rest. The stretch is tested twice, by a table of hand-worked values run as one
// parameterised test and by a sweep over all 256 sample values.
constexpr std::uint8_t UNTOUCHED = 0xA5;

// The count passed is 2 although the frame holds three pixels, so a conversion that ran one pixel
// too far would replace marker bytes with 77s.
TEST(FramePixels, TurnBlueGreenRedRoundInBothOrders) {
    // Two pixels: blue 1, green 2, red 3; then blue 250, green 251, red 252.
    const std::uint8_t frame[] = {1, 2, 3, 250, 251, 252, 77, 77, 77};
    const struct {
        PixelOrder order;
        std::vector<std::uint8_t> expected;
    } cases[] = {{PixelOrder::rgb, {3, 2, 1, 252, 251, 250}},
                 {PixelOrder::rgba, {3, 2, 1, 255, 252, 251, 250, 255}}};
    for (const auto& c : cases) {
        // The four spare bytes hold one whole rgba pixel, so an overrun of one pixel lands inside
        // the vector, where the loop below can see it.
        std::vector<std::uint8_t> out(c.expected.size() + 4, UNTOUCHED);
        frame_pixels(frame, 2, c.order, out.data());
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + c.expected.size()),
                  c.expected);
        for (std::size_t at = c.expected.size(); at < out.size(); ++at) {
            EXPECT_EQ(out[at], UNTOUCHED) << "byte " << at << " written past the pixels";
        }
    }
}

TEST(ColourPixels, SpreadPackedColoursAndIgnoreTheFourthByte) {
    // The top bytes differ, 0xFF and 0x00, while both rgba pixels must end in 255: an alpha copied
    // from the top byte would give 0 for the second colour.
    const Colour colours[] = {0xFF102030u, 0x00FFFEFDu};
    std::uint8_t rgb[7];
    std::memset(rgb, UNTOUCHED, sizeof rgb);
    colour_pixels(colours, 2, PixelOrder::rgb, rgb);
    const std::uint8_t expected_rgb[7] = {0x10, 0x20, 0x30, 0xFF, 0xFE, 0xFD, UNTOUCHED};
    EXPECT_EQ(std::memcmp(rgb, expected_rgb, sizeof rgb), 0);
    std::uint8_t rgba[9];
    std::memset(rgba, UNTOUCHED, sizeof rgba);
    colour_pixels(colours, 2, PixelOrder::rgba, rgba);
    const std::uint8_t expected_rgba[9] = {0x10, 0x20, 0x30, 255, 0xFF, 0xFE, 0xFD, 255, UNTOUCHED};
    EXPECT_EQ(std::memcmp(rgba, expected_rgba, sizeof rgba), 0);
}

TEST(PaletteStrip, RowsAreThePaletteLeftToRight) {
    Colour palette[PALETTE_SIZE];
    for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
        // Gives every entry a colour of its own with channels that move differently: entry 200
        // becomes red 200, green 55, blue 100. Swapped channels or a shifted entry then fail the
        // checks below, which rely on entry numbers fitting in one byte.
        palette[entry] = static_cast<Colour>(entry) << 16 | static_cast<Colour>(255 - entry) << 8 |
                         static_cast<Colour>(entry / 2);
    }
    for (const int rows : {1, 3}) {
        // Room for one row more, which must stay untouched.
        std::vector<std::uint8_t> strip(PALETTE_SIZE * (rows + 1) * 4, UNTOUCHED);
        palette_strip_pixels(palette, rows, PixelOrder::rgba, strip.data());
        for (int row = 0; row < rows; ++row) {
            for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
                const std::uint8_t* pixel = &strip[(row * PALETTE_SIZE + entry) * 4];
                ASSERT_EQ(pixel[0], entry) << "row " << row << " entry " << entry;
                ASSERT_EQ(pixel[1], 255 - entry) << "row " << row << " entry " << entry;
                ASSERT_EQ(pixel[2], entry / 2) << "row " << row << " entry " << entry;
                ASSERT_EQ(pixel[3], 255) << "row " << row << " entry " << entry;
            }
        }
        for (std::size_t at = PALETTE_SIZE * rows * 4; at < strip.size(); ++at) {
            ASSERT_EQ(strip[at], UNTOUCHED) << rows << " rows: byte " << at << " written";
        }
    }
}

struct StretchCase {
    const char* name;
    MapName map;
    int sample;
    int stretched;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const StretchCase& c, std::ostream* out) {
    *out << c.name;
}

// Expected values are (sample - least) * 255 / (largest - least), cut to a whole number, after
// clamping the sample to the range. Cloud 47 lies 31 above its least of 16 in a range 46 wide: 31
// * 255 / 46 = 171.8, so 171. Height and smooth use the whole byte and come back unchanged.
const StretchCase stretch_cases[] = {
    {"ShadeLeast", MapName::shade, SHADE_MIN, 0},
    {"ShadeOneAboveLeast", MapName::shade, SHADE_MIN + 1, 4}, // 4.05, rounded down
    {"ShadeMiddle", MapName::shade, 32, 129},                 // 129.5
    {"ShadeOneBelowLargest", MapName::shade, SHADE_MAX - 1, 250},
    {"ShadeLargest", MapName::shade, SHADE_MAX, 255},
    {"ShadeAboveItsRange", MapName::shade, SHADE_MAX + 1, 255},
    {"ShadeFarAboveItsRange", MapName::shade, 255, 255},
    {"CloudBelowItsRange", MapName::cloud, CLOUD_MIN - 1, 0},
    {"CloudZero", MapName::cloud, 0, 0},
    {"CloudLeast", MapName::cloud, CLOUD_MIN, 0},
    {"CloudOneAboveLeast", MapName::cloud, CLOUD_MIN + 1, 5}, // 5.54
    {"CloudMiddle", MapName::cloud, 47, 171},                 // 171.8
    {"CloudOneBelowLargest", MapName::cloud, CLOUD_MAX - 1, 249},
    {"CloudLargest", MapName::cloud, CLOUD_MAX, 255},
    {"CloudAboveItsRange", MapName::cloud, CLOUD_MAX + 1, 255},
    {"HeightZero", MapName::height, 0, 0},
    {"HeightAsItIs", MapName::height, 100, 100},
    {"HeightLargest", MapName::height, 255, 255},
    {"SmoothAsItIs", MapName::smooth, 63, 63},
    {"SmoothLargest", MapName::smooth, 255, 255},
};

class StretchedSamples : public testing::TestWithParam<StretchCase> {};

TEST_P(StretchedSamples, SpreadTheRangeOverTheGreyScaleRoundingDown) {
    const StretchCase& c = GetParam();
    EXPECT_EQ(stretched_sample(c.map, static_cast<std::uint8_t>(c.sample)), c.stretched);
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, StretchedSamples, testing::ValuesIn(stretch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts at 1 because each sample is compared with the one before it. The sweep also crosses both
// ends of the shade and cloud ranges, where an unclamped subtraction or a wrapped byte would show
// up as a fall.
TEST(StretchedSampleOrder, NeverFallsAsTheSampleRises) {
    for (const MapName map : {MapName::height, MapName::smooth, MapName::shade, MapName::cloud}) {
        for (int sample = 1; sample < 256; ++sample) {
            ASSERT_GE(stretched_sample(map, static_cast<std::uint8_t>(sample)),
                      stretched_sample(map, static_cast<std::uint8_t>(sample - 1)))
                << map_name(map) << " " << sample;
        }
    }
}

TEST(MapNames, AreThoseThePagesAndTheToolShow) {
    EXPECT_STREQ(map_name(MapName::height), "height");
    EXPECT_STREQ(map_name(MapName::smooth), "smooth");
    EXPECT_STREQ(map_name(MapName::shade), "shade");
    EXPECT_STREQ(map_name(MapName::cloud), "cloud");
    // Holds only while cloud is the last enumerator: a map added after it makes this fail until
    // the names above are extended too.
    EXPECT_EQ(static_cast<int>(MapName::cloud) + 1, MAP_NAMES);
}

} // namespace
