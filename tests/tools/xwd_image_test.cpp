/*
 * Builds X window dumps byte by byte in memory and checks that the reader turns them into the
 * right RGB pixels or refuses them with a reason. make_dump lays out header, window name, colour
 * table and rows from a Layout, and source_channel supplies both the stored colours and the
 * expected ones. Tests that need something else patch the finished bytes at fixed offsets, so they
 * depend on the order in which make_dump writes. The last part writes such dumps to scratch
 * folders and runs the real converter on them, checking exit code, messages and files.
 */
#include "tests/support/test_files.h"
#include "tools/xwd_image.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// How a synthetic dump is laid out.
struct Layout {
    // Names the parameterised test, so within the table it must be unique and limited to letters,
    // digits and underscores.
    const char* name;
    int bits_per_pixel;
    // Sets the byte order of the pixels; the header words are big-endian either way.
    bool msb_first;
    int row_padding; // bytes after each row's pixels
    // Must each be one unbroken run of bits and not zero, as place() shifts by the position of the
    // lowest set bit.
    std::uint32_t red_mask, green_mask, blue_mask;
    int x_offset;       // pixels skipped at the start of every row
    // Each entry takes 12 bytes, and the reader has to step over them to find the pixels.
    int colours;        // colour-table entries before the pixels
    bool trim_last_row; // file ends right after the last pixel, without the row's padding
};

// With an odd width, a row of 24-bit pixels is 15 bytes, not a multiple of 4, so padding and row
// length matter.
constexpr int WIDTH = 5;
constexpr int HEIGHT = 3;
// Fills the bytes that must not turn into a picture: padding, skipped pixels and unused colour
// entries. No channel of the 5 x 3 picture has the value 0xA5 (165), so reading one of these bytes
// as a colour shows.
constexpr std::uint8_t GARBAGE = 0xA5;

// A different colour in every pixel, and red, green and blue different in every pixel.
std::uint8_t source_channel(int x, int y, int channel) {
    // The cast keeps the low 8 bits: pixel (4, 2), channel 2 gives 160 + 180 + 122 + 7 = 469,
    // stored as 469 - 256 = 213.
    return static_cast<std::uint8_t>(40 * x + 90 * y + 61 * channel + 7);
}

// Most significant byte first, so 7 becomes 00 00 00 07.
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Places a raw channel value into the field of mask.
std::uint32_t place(std::uint32_t raw, std::uint32_t mask) {
    // The shift binds tighter than the &, so the value is moved first and then cut to the field:
    // place(0x44, 0xFF00) is 0x4400. A zero mask would mean a shift by 32, which is undefined.
    return raw << std::countr_zero(mask) & mask;
}

// The masked bits of pixel (x, y): an 8-bit value of source_channel in each 8-bit channel.
std::uint32_t source_pixel(const Layout& layout, int x, int y) {
    // For pixel (0, 0) the channels are 7, 68 and 129; with the masks 0xFF0000, 0xFF00 and 0xFF
    // they make 0x074481.
    return place(source_channel(x, y, 0), layout.red_mask) |
           place(source_channel(x, y, 1), layout.green_mask) |
           place(source_channel(x, y, 2), layout.blue_mask);
}

// A dump of the layout whose pixel (x, y) holds channel_bits(x, y) within the three masks.
template <typename ChannelBits>
std::vector<std::uint8_t> make_dump(const Layout& layout, ChannelBits channel_bits) {
    const int bytes_per_pixel = layout.bits_per_pixel / 8;
    // The length of a row in the file, skipped pixels and padding included: Bpp32RowOffset has (2
    // + 5) * 4 = 28 bytes, Bpp24LsbPadded 5 * 3 + 1 = 16.
    const int bytes_per_line = (layout.x_offset + WIDTH) * bytes_per_pixel + layout.row_padding;
    const std::string window_name = "synthetic";
    std::vector<std::uint8_t> bytes;
    // 25 words of 4 bytes make the fixed 100 bytes; the first word also counts the window name and
    // its closing zero, 110 in all. The order is the file format's, and the tests below change
    // words by index, such as 13 for the visual class and 19 for the number of colours.
    const std::uint32_t header[25] = {static_cast<std::uint32_t>(100 + window_name.size() + 1),
                                      7,
                                      2,
                                      24,
                                      WIDTH,
                                      HEIGHT,
                                      static_cast<std::uint32_t>(layout.x_offset),
                                      layout.msb_first ? 1u : 0u,
                                      32,
                                      layout.msb_first ? 1u : 0u,
                                      32,
                                      static_cast<std::uint32_t>(layout.bits_per_pixel),
                                      static_cast<std::uint32_t>(bytes_per_line),
                                      4,
                                      layout.red_mask,
                                      layout.green_mask,
                                      layout.blue_mask,
                                      8,
                                      256,
                                      static_cast<std::uint32_t>(layout.colours),
                                      WIDTH,
                                      HEIGHT,
                                      0,
                                      0,
                                      0};
    for (std::uint32_t field : header) {
        put32(bytes, field);
    }
    bytes.insert(bytes.end(), window_name.begin(), window_name.end());
    bytes.push_back(0);
    // The table lies between the name and the pixels. It holds garbage because the visual class
    // written above is 4 (TrueColor), whose pixels carry their colours directly; the DirectColor
    // test fills in real entries.
    bytes.insert(bytes.end(), static_cast<std::size_t>(layout.colours) * 12, GARBAGE);
    for (int y = 0; y < HEIGHT; ++y) {
        bytes.insert(bytes.end(), static_cast<std::size_t>(layout.x_offset) * bytes_per_pixel,
                     GARBAGE);
        for (int x = 0; x < WIDTH; ++x) {
            // Bits outside the three masks are set, so a reader that ignores the masks fails.
            const std::uint32_t used = layout.red_mask | layout.green_mask | layout.blue_mask;
            // The bits of the pixel that belong to no channel: 0xFF000000 for 32 bits with the
            // usual masks, 0xFF0000 for 5-6-5 in 24 bits, and 0 when three 8-bit masks fill 24
            // bits.
            const std::uint32_t spare = (layout.bits_per_pixel == 32 ? ~0u : 0xFFFFFFu) & ~used;
            const std::uint32_t pixel = spare | channel_bits(x, y);
            for (int i = 0; i < bytes_per_pixel; ++i) {
                // Picks which byte of the pixel is written next. 0xFF074481 goes out as 81 44 07
                // FF with the low byte first and as FF 07 44 81 with the high byte first.
                const int byte = layout.msb_first ? bytes_per_pixel - 1 - i : i;
                bytes.push_back(static_cast<std::uint8_t>(pixel >> (8 * byte)));
            }
        }
        // With trim_last_row the file is shorter than rows times bytes per line:
        // Bpp24LastRowUnpadded has 24 + 24 + 15 = 63 bytes of rows instead of 72, and the reader
        // must still accept it.
        if (y < HEIGHT - 1 || !layout.trim_last_row) {
            bytes.insert(bytes.end(), static_cast<std::size_t>(layout.row_padding), GARBAGE);
        }
    }
    return bytes;
}

// The usual dump, with the colours of source_channel. It needs masks 8 bits wide, since place()
// would cut the values to fit narrower ones.
std::vector<std::uint8_t> make_dump(const Layout& layout) {
    return make_dump(layout, [&](int x, int y) { return source_pixel(layout, x, y); });
}

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class XwdLayouts : public testing::TestWithParam<Layout> {};

TEST_P(XwdLayouts, DecodesEveryPixel) {
    const Layout& layout = GetParam();
    const std::vector<std::uint8_t> dump = make_dump(layout);
    RgbImage image;
    std::string error;
    // The size checks that follow and this one are ASSERTs, because the loops index image.rgb and
    // rely on its 5 * 3 * 3 = 45 bytes.
    ASSERT_TRUE(read_xwd(dump.data(), dump.size(), &image, &error)) << error;
    ASSERT_EQ(image.width, WIDTH);
    ASSERT_EQ(image.height, HEIGHT);
    ASSERT_EQ(image.rgb.size(), std::size_t{WIDTH * HEIGHT * 3});
    // Every channel is 8 bits wide: the value stored is the value read.
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(image.rgb[(y * WIDTH + x) * 3 + c], source_channel(x, y, c))
                    << "pixel (" << x << ", " << y << ") channel " << c;
            }
        }
    }
}

// The rows vary one or two things at a time: byte order, pixel size, padding, order and position
// of the masks, skipped pixels and colour entries. In Bpp32ChannelsInTopBytes the spare byte is
// the lowest one, so taking the low three bytes as the colour fails.
INSTANTIATE_TEST_SUITE_P(
    Xwd, XwdLayouts,
    testing::Values(
        // What xwd writes for a 24-bit Xvfb screen: blue, green, red, pad; a full colour table.
        Layout{"Bpp32Lsb", 32, false, 0, 0xFF0000, 0xFF00, 0xFF, 0, 256, false},
        Layout{"Bpp32Msb", 32, true, 0, 0xFF0000, 0xFF00, 0xFF, 0, 0, false},
        Layout{"Bpp24LsbPadded", 24, false, 1, 0xFF0000, 0xFF00, 0xFF, 0, 3, false},
        Layout{"Bpp24MsbPadded", 24, true, 7, 0xFF0000, 0xFF00, 0xFF, 0, 0, false},
        Layout{"Bpp24LastRowUnpadded", 24, false, 9, 0xFF0000, 0xFF00, 0xFF, 0, 0, true},
        Layout{"Bpp32RedInLowByte", 32, false, 4, 0xFF, 0xFF00, 0xFF0000, 0, 0, false},
        Layout{"Bpp32ChannelsInTopBytes", 32, true, 0, 0xFF000000, 0xFF0000, 0xFF00, 0, 0, false},
        Layout{"Bpp32RowOffset", 32, false, 0, 0xFF0000, 0xFF00, 0xFF, 2, 0, false}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// Channels narrower than 8 bits (5, 6 and 5 here) are scaled to 0..255, rounded to the nearest:
// raw * 255 / (2^bits - 1), worked out by hand.
struct NarrowPixel {
    // Red and blue run from 0 to 31, green from 0 to 63.
    std::uint32_t red5, green6, blue5; // raw values
    std::uint8_t red, green, blue;     // as read
};

// Some rows tell rounding from cutting off: 16 * 255 / 31 is 131.6 and must read as 132, and 32 *
// 255 / 63 is 129.5 and must read as 130. The first and last rows pin the ends, 0 to 0 and full to
// 255.
constexpr NarrowPixel narrow_pixels[] = {
    {0, 0, 0, 0, 0, 0},          {1, 1, 1, 8, 4, 8},        {15, 31, 16, 123, 125, 132},
    {16, 32, 15, 132, 130, 123}, {30, 62, 2, 247, 251, 16}, {31, 63, 31, 255, 255, 255},
};
constexpr int NARROW_COUNT = sizeof narrow_pixels / sizeof narrow_pixels[0];

// Stores 16 bits of colour in 24-bit pixels, so make_dump also sets the top 8 bits, which the
// reader has to mask away before it scales.
TEST(XwdNarrowChannels, AreScaledToTheFullRange) {
    const Layout layout{"FiveSixFive", 24, false, 3, 0xF800, 0x07E0, 0x001F, 0, 0, false};
    const auto pixel_at = [](int x, int y) {
        // Walks the table row by row and starts again after six entries, so the 15 pixels use each
        // entry at least twice; pixel (1, 1) has index 6 and shows entry 0.
        return narrow_pixels[(y * WIDTH + x) % NARROW_COUNT];
    };
    const std::vector<std::uint8_t> dump = make_dump(layout, [&](int x, int y) {
        const NarrowPixel p = pixel_at(x, y);
        // Builds the pixel to match the masks 0xF800, 0x07E0 and 0x001F: the raw values 15, 31 and
        // 16 give 0x7BF0.
        return p.red5 << 11 | p.green6 << 5 | p.blue5;
    });
    RgbImage image;
    std::string error;
    ASSERT_TRUE(read_xwd(dump.data(), dump.size(), &image, &error)) << error;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const NarrowPixel p = pixel_at(x, y);
            const std::uint8_t* got = image.rgb.data() + (y * WIDTH + x) * 3;
            EXPECT_EQ(got[0], p.red) << "pixel (" << x << ", " << y << ") red " << p.red5;
            EXPECT_EQ(got[1], p.green) << "pixel (" << x << ", " << y << ") green " << p.green6;
            EXPECT_EQ(got[2], p.blue) << "pixel (" << x << ", " << y << ") blue " << p.blue5;
        }
    }
}

// DirectColor: every channel shows the colour-table entry its raw value names, here a table that
// is no identity, so a reader taking raw values as colours fails.
TEST(XwdDirectColor, LooksEveryChannelUpInTheColourTable) {
    for (const Layout& layout :
         {Layout{"DirectLsb32", 32, false, 0, 0xFF0000, 0xFF00, 0xFF, 0, 256, false},
          Layout{"DirectMsb24", 24, true, 2, 0xFF, 0xFF00, 0xFF0000, 1, 256, false}}) {
        // Adds the layout's name to any failure inside the loop, since both layouts run in one
        // test.
        SCOPED_TRACE(layout.name);
        std::vector<std::uint8_t> dump = make_dump(layout);
        // Word 13 is the visual class, and the last of its four bytes is the low one, so 4
        // (TrueColor) becomes 5 (DirectColor).
        dump[13 * 4 + 3] = 5;
        // The table starts after the 100 fixed bytes and the name; sizeof counts the closing zero,
        // so this is 110. The text must stay the same as window_name in make_dump.
        const std::size_t table = 100 + sizeof "synthetic";
        // A different mapping for each channel, so mixing up the channels shows too: the raw
        // values 7, 68 and 129 of pixel (0, 0) must appear as 248, 34 and 219.
        const auto shown = [](int index, int channel) {
            return static_cast<std::uint8_t>(channel == 0   ? 255 - index
                                             : channel == 1 ? index / 2
                                                            : index ^ 0x5A);
        };
        // All 256 entries are filled, as a channel 8 bits wide can name any of them.
        for (int index = 0; index < 256; ++index) {
            for (int channel = 0; channel < 3; ++channel) {
                // 16 bits a channel after the entry's pixel, the high byte first.
                dump[table + index * 12 + 4 + channel * 2] = shown(index, channel);
                // The expected colour is the high byte alone, so a reader that takes the low byte
                // gets the garbage value.
                dump[table + index * 12 + 5 + channel * 2] = GARBAGE;
            }
        }
        RgbImage image;
        std::string error;
        ASSERT_TRUE(read_xwd(dump.data(), dump.size(), &image, &error)) << error;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    EXPECT_EQ(image.rgb[(y * WIDTH + x) * 3 + channel],
                              shown(source_channel(x, y, channel), channel))
                        << "pixel (" << x << ", " << y << ") channel " << channel;
                }
            }
        }
    }
}

// A damaged header or a short file, made from a good 32-bit dump.
struct Damage {
    const char* name;
    int field;           // header word to overwrite, or -1
    // Stored with the high byte first, as put32 does for the undamaged header.
    std::uint32_t value; // its new value
    // A number at or above the dump's size means all but the last byte, so ~0 makes a file one
    // byte short whatever the layout.
    std::size_t keep;    // bytes to keep, 0 for all
    const char* message; // part of the expected error
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class XwdDamage : public testing::TestWithParam<Damage> {};

TEST_P(XwdDamage, IsRejectedWithReason) {
    const Damage& damage = GetParam();
    // The undamaged dump is 110 bytes of header and name, 2 * 12 of colour table and 3 * 20 of
    // rows, 194 in all.
    std::vector<std::uint8_t> dump =
        make_dump(Layout{"good", 32, false, 0, 0xFF0000, 0xFF00, 0xFF, 0, 2, false});
    if (damage.field >= 0) {
        for (int i = 0; i < 4; ++i) {
            // Overwrites the word's four bytes in place, so the length of the dump stays the same:
            // header size 60 becomes 00 00 00 3C.
            dump[damage.field * 4 + i] = static_cast<std::uint8_t>(damage.value >> (24 - 8 * i));
        }
    }
    if (damage.keep != 0) {
        dump.resize(damage.keep < dump.size() ? damage.keep : dump.size() - 1);
    }
    RgbImage image;
    // A marker that no dump here could produce; it must survive, which shows that the reader
    // leaves its output alone when it refuses.
    image.width = 77;
    std::string error;
    EXPECT_FALSE(read_xwd(dump.data(), dump.size(), &image, &error));
    EXPECT_NE(error.find(damage.message), std::string::npos) << error;
    EXPECT_EQ(image.width, 77) << "a rejected dump must leave the image alone";
}

// Several values sit right at a limit: 99 bytes where the fixed header has 100, and 19 bytes per
// line where five 4-byte pixels need 20. The huge counts are chosen to overflow 32 bits:
// 0xFFFFFFFF entries of 12 bytes, or three rows of 0xFFFFFFFF bytes, must be reported as more data
// than the file has and not wrap to a small size.
INSTANTIATE_TEST_SUITE_P(
    Xwd, XwdDamage,
    testing::Values(Damage{"ShortHeader", -1, 0, 99, "too short"},
                    Damage{"LastByteMissing", -1, 0, ~std::size_t{0}, "announces"},
                    Damage{"Version6", 1, 6, 0, "version 6"},
                    Damage{"HeaderSizeBelowFixedPart", 0, 60, 0, "header size 60"},
                    Damage{"XYPixmap", 2, 1, 0, "pixmap format 1"},
                    Damage{"PseudoColor", 13, 3, 0, "visual class 3"},
                    Damage{"StaticGray", 13, 0, 0, "visual class 0"},
                    Damage{"DirectColorTableTooSmall", 13, 5, 0,
                           "DirectColor with 2 colour entries, its masks need 256"},
                    Damage{"Bpp16", 11, 16, 0, "16 bits per pixel"},
                    Damage{"ZeroWidth", 4, 0, 0, "out of range"},
                    Damage{"HugeHeight", 5, 0x80000000u, 0, "out of range"},
                    Damage{"RowsShorterThanPixels", 12, 19, 0, "19 bytes per line"},
                    Damage{"HugeColourTable", 19, 0xFFFFFFFFu, 0, "announces"},
                    Damage{"NoRedMask", 14, 0, 0, "red mask"},
                    Damage{"SplitGreenMask", 15, 0xF0F0, 0, "green mask 0x0000F0F0"},
                    Damage{"HugeRowsOverflowNothing", 12, 0xFFFFFFFFu, 0, "announces"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(XwdFile, ReadsFromDiskAndNamesMissingFiles) {
    ScratchFolder folder;
    const std::string path = folder / "screen.xwd";
    const std::vector<std::uint8_t> dump =
        make_dump(Layout{"file", 24, true, 1, 0xFF0000, 0xFF00, 0xFF, 0, 0, false});
    write_file(path, std::string(dump.begin(), dump.end()));
    RgbImage image;
    std::string error;
    EXPECT_TRUE(read_xwd_file(path, &image, &error)) << error;
    EXPECT_EQ(image.rgb[0], source_channel(0, 0, 0));
    // The same path is read again after the file is gone, so the failure can come from nothing but
    // the missing file, and the message must name it.
    std::filesystem::remove(path);

    EXPECT_FALSE(read_xwd_file(path, &image, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

// ---- xwd-to-png, the real binary -------------------------------------------------------

struct ConverterCase {
    const char* name;
    Arguments arguments; // "@/" names a file in the scratch folder, which holds good.xwd, short.xwd
    // The table uses 0 for a picture written, 2 for a wrong command line and 1 for an input that
    // is missing or damaged.
    int exit_code;
    // Matched in two ways by the test: an empty text or one starting with "usage" must be the
    // whole output, and anything else must appear within a single line after the program's name.
    const char* err;    // standard error exactly, or the part after "xwd-to-png: "
    const char* output; // a file the run writes, checked as a PPM of the dump; or nullptr
    bool png_on_stdout;
};

void PrintTo(const ConverterCase& c, std::ostream* out) {
    *out << c.name;
}

class XwdToPng : public testing::TestWithParam<ConverterCase> {};

TEST_P(XwdToPng, ConvertsOrSaysWhyNot) {
    const ConverterCase& c = GetParam();
    ScratchFolder folder;
    const std::vector<std::uint8_t> dump =
        make_dump(Layout{"tool", 32, false, 0, 0xFF0000, 0xFF00, 0xFF, 0, 4, false});
    write_file(folder / "good.xwd", std::string(dump.begin(), dump.end()));
    // The whole dump is 110 + 4 * 12 + 60 = 218 bytes. Cut at 150 it keeps the header and name but
    // ends inside the colour table, so the header promises more than the file holds.
    write_file(folder / "short.xwd", std::string(dump.begin(), dump.begin() + 150));
    // Kept apart from the folder with the pictures, so the captured output cannot collide with the
    // names used there.
    ScratchFolder capture;
    const ToolRun run =
        run_program(XWD_TO_PNG_PROGRAM, resolve_arguments(c.arguments, folder), capture.path);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    const std::string err = c.err;
    if (err.rfind("usage", 0) == 0 || err.empty()) {
        EXPECT_EQ(run.err, err);
    } else {
        EXPECT_EQ(run.err.rfind("xwd-to-png: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    if (c.output != nullptr) {
        // Built from source_channel and not from the reader's result, so this checks reading and
        // writing together: the header "P6", "5 3", "255", then 45 bytes of colour.
        std::string expected =
            "P6\n" + std::to_string(WIDTH) + " " + std::to_string(HEIGHT) + "\n255\n";
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    // Values above 127 may turn negative as char, but the byte stored is the same,
                    // and bytes are what the comparison looks at.
                    expected += static_cast<char>(source_channel(x, y, channel));
                }
            }
        }
        EXPECT_EQ(read_file(folder / c.output), expected);
    }
    // Compares the first six bytes of the PNG signature, which must be there exactly when the row
    // expects a picture on standard output.
    EXPECT_EQ(run.out.rfind("\x89PNG\r\n", 0) == 0, c.png_on_stdout);
    if (!c.png_on_stdout) {
        EXPECT_EQ(run.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, XwdToPng,
    testing::Values(
        ConverterCase{"ToPpm", {"@/good.xwd", "@/out.ppm"}, 0, "", "out.ppm", false},
        ConverterCase{"PngToStandardOutput", {"@/good.xwd", "-"}, 0, "", nullptr, true},
        ConverterCase{"NoArguments", {}, 2, "usage: xwd-to-png IN.xwd OUT.png\n", nullptr, false},
        ConverterCase{
            "OneArgument", {"@/good.xwd"}, 2, "usage: xwd-to-png IN.xwd OUT.png\n", nullptr, false},
        ConverterCase{"GreyOutputRefused",
                      {"@/good.xwd", "@/out.pgm"},
                      2,
                      "output must end in .png or .ppm",
                      nullptr,
                      false},
        ConverterCase{"MissingInput", {"@/none.xwd", "@/out.png"}, 1, "none.xwd", nullptr, false},
        ConverterCase{"ShortInput", {"@/short.xwd", "@/out.png"}, 1, "announces", nullptr, false}),
    [](const testing::TestParamInfo<ConverterCase>& info) { return std::string(info.param.name); });

// Stopped by the file-size limit as it writes (`ulimit -f 0` lets no byte in): it ends as the
// signal ends a program, and the earlier picture is left as it was with nothing beside it.
TEST(XwdToPngFileSizeLimit, EndsByTheSignalLeavingTheEarlierPictureAndNothingElse) {
    ScratchFolder folder;
    ScratchFolder capture;
    const std::vector<std::uint8_t> dump =
        make_dump(Layout{"tool", 32, false, 0, 0xFF0000, 0xFF00, 0xFF, 0, 4, false});
    write_file(folder / "good.xwd", std::string(dump.begin(), dump.end()));
    // The target exists beforehand, so the test can tell an untouched file from one that was
    // emptied or replaced.
    write_file(folder / "out.ppm", "an earlier picture");
    const StatusRun run = run_with_file_size_limit(
        XWD_TO_PNG_PROGRAM, resolve_arguments({"@/good.xwd", "@/out.ppm"}, folder), 0,
        capture.path);
    // Checked first, because the status below has a meaning just when the run has ended.
    ASSERT_TRUE(run.ended) << run.err;
    // WTERMSIG applies to a process that a signal ended, so WIFSIGNALED is asked first. An
    // ordinary exit with an error code fails this check, even if the files were left as they
    // should be.
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGXFSZ)
        << describe_status(run.status) << ", " << run.err;
    // The input and the old picture are the two names allowed, so a temporary file left behind by
    // the stopped run would show.
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"good.xwd", "out.ppm"}));
    EXPECT_EQ(read_file(folder / "out.ppm"), "an earlier picture");
}

} // namespace
