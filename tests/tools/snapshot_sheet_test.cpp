// mirn-snapshot's contact sheet, single passes, palette strip and stretched maps: the real binary
// run end to end. A sheet's tiles are the renderer's first views of the right worlds, black lies
// between them, the tick under each tile reads back in the digit font, and every bad value ends
// with exit code 2, one line and no file.
#include "render/render.h"
#include "tests/support/world_fixture.h"
#include "tests/tools/snapshot_support.h"
#include "tools/digit_font.h"
#include "tools/snapshot_options.h"
#include "tools/snapshot_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs the tool on a subject and decodes the PPM it leaves in the folder. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value, so a failed run still returns
// whatever image there is; callers assert sizes before they index pixels. Each call reuses the
// name picture.ppm, so two pictures can share a folder only because each is decoded into memory
// before the next run.
DecodedImage snapshot_ppm(const Arguments& subject, const ScratchFolder& folder) {
    Arguments arguments = subject;
    arguments.insert(arguments.end(), {"-o", "@/picture.ppm"});
    const ToolRun run = run_snapshot(arguments, folder);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    DecodedImage image;
    EXPECT_TRUE(decode_pnm(read_file(folder / "picture.ppm"), &image));
    return image;
}

// The grey twin of snapshot_ppm, for maps, where one byte stands for one pixel. A sheet cannot
// come this way: the tool refuses it a .pgm name, as the case SheetAsGreyFile shows.
DecodedImage snapshot_pgm(const Arguments& subject, const ScratchFolder& folder) {
    Arguments arguments = subject;
    arguments.insert(arguments.end(), {"-o", "@/picture.pgm"});
    const ToolRun run = run_snapshot(arguments, folder);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    DecodedImage image;
    EXPECT_TRUE(decode_pnm(read_file(folder / "picture.pgm"), &image));
    return image;
}

// The RGB pixels of a width x height part of an RGB image, row by row.
std::vector<std::uint8_t> cut(const DecodedImage& image, int left, int top, int width, int height) {
    std::vector<std::uint8_t> part(static_cast<std::size_t>(width) * height * 3);
    std::size_t at = 0;
    for (int row = top; row < top + height; ++row) {
        for (int byte = 0; byte < width * 3; ++byte) {
            // The offset is counted in pixels first and bytes last: in a sheet 524 wide, the tile
            // at (264, 4) starts at (4 * 524 + 264) * 3 = 7080. Nothing is clipped, so the part
            // must lie inside the image, and the image must have three channels.
            part[at++] =
                image.pixels[static_cast<std::size_t>(row * image.width + left) * 3 + byte];
        }
    }
    return part;
}

// ------------------------------------------------------------------------------------------------
// The digit font, against a picture drawn by hand.

TEST(DigitFont, DigitsDrawAsTheirHandDrawnShapes) {
    // One string for each dot row. A digit is three dots wide with one dot of gap after it, so
    // digit d starts at character 4 * d.
    const char* const expected[DIGIT_DOTS_HIGH] = {
        "###..#..###.###.#.#.###.###.###.###.###", "#.#.##....#...#.#.#.#...#.....#.#.#.#.#",
        "#.#..#..###..##.###.###.###..#..###.###", "#.#..#..#.....#...#...#.#.#..#..#.#...#",
        "###.###.###.###...#.###.###..#..###.###",
    };
    // Ten digits of three dots and the nine gaps between them: 30 + 9 = 39, with no gap after the
    // last.
    const int width = digits_width(10, 1);
    ASSERT_EQ(width, 39);
    // The canvas is 41 x 7, one dot larger on each side than the digits, so that a dot drawn
    // outside their box shows up in the border.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width + 2) * 7 * 3, 0);
    const std::uint8_t white[3] = {255, 255, 255};
    // Drawing has to stop at the x, not skip it. The ten digits end at column 39, so anything
    // drawn at the next place would start at column 41, which in this buffer is the start of the
    // next row, and would spoil that row's comparison.
    draw_digits(rgb.data(), (width + 2) * 3, 1, 1, "0123456789x5", 1, white);
    for (int row = 0; row < 7; ++row) {
        std::string line;
        for (int column = 0; column < width + 2; ++column) {
            line += rgb[(row * (width + 2) + column) * 3] != 0 ? '#' : '.';
        }
        const std::string inside =
            row == 0 || row == 6 ? std::string(width, '.') : expected[row - 1];
        EXPECT_EQ(line, "." + inside + ".") << "dot row " << row; // nothing after the x
    }
}

// read_label depends on this: it matches a glyph against the ten shapes, and two equal ones would
// make its answer ambiguous.
TEST(DigitFont, NoTwoDigitsLookAlike) {
    for (int first = 0; first < 10; ++first) {
        for (int second = first + 1; second < 10; ++second) {
            EXPECT_FALSE(std::equal(DIGIT_GLYPHS[first], DIGIT_GLYPHS[first] + DIGIT_DOTS_HIGH,
                                    DIGIT_GLYPHS[second]))
                << first << " and " << second;
        }
    }
}

// Reads the digits drawn at SHEET_LABEL_DOT in a band of the image, by the glyphs' dot grid.
std::string read_label(const DecodedImage& image, int left, int top, int width) {
    const int dot = SHEET_LABEL_DOT;
    int first = -1;
    int last = -1;
    // Columns are the outer loop, so first is set once, at the leftmost lit column, and last ends
    // at the rightmost. The first lit column is also the left edge of the first glyph, because
    // each digit shape, even the 1 with its wide foot, lights a dot in its left column.
    for (int column = left; column < left + width; ++column) {
        for (int row = top; row < top + DIGIT_DOTS_HIGH * dot; ++row) {
            if (image.pixels[(row * image.width + column) * 3] != 0) {
                first = first < 0 ? column : first;
                last = column;
            }
        }
    }
    // A band with no lit pixel reads as an empty label; without this return the loop below would
    // start from column -1.
    if (first < 0) {
        return "";
    }
    const int advance = (DIGIT_DOTS_WIDE + DIGIT_GAP_DOTS) * dot;
    std::string text;
    // Stepping by whole glyphs up to the last lit column gives one turn for each digit. With dots
    // of d pixels, five digits end at first + 19d - 1; the starts are first + 0, 4d, 8d, 12d and
    // 16d, and the next, 20d, is past the end.
    for (int at = first; at <= last; at += advance) {
        std::uint8_t glyph[DIGIT_DOTS_HIGH] = {};
        for (int row = 0; row < DIGIT_DOTS_HIGH; ++row) {
            for (int column = 0; column < DIGIT_DOTS_WIDE; ++column) {
                // Only the top left pixel of each dot is sampled, which is enough because a dot is
                // a filled square of one colour.
                const int x = at + column * dot;
                const int y = top + row * dot;
                if (image.pixels[(y * image.width + x) * 3] != 0) {
                    // The shift binds before the or, so the left dot is bit 4, the middle 2 and
                    // the right 1, the same row format as DIGIT_GLYPHS: a row "#.#" becomes 5.
                    glyph[row] = static_cast<std::uint8_t>(glyph[row] | 4 >> column);
                }
            }
        }
        // A shape that matches no digit stays a question mark, so a failed comparison shows which
        // place in the label was misdrawn.
        char found = '?';
        for (int digit = 0; digit < 10; ++digit) {
            if (std::equal(glyph, glyph + DIGIT_DOTS_HIGH, DIGIT_GLYPHS[digit])) {
                found = static_cast<char>('0' + digit);
            }
        }
        text += found;
    }
    return text;
}

// ------------------------------------------------------------------------------------------------
// Sheets from the real tool.

TEST(SnapshotSheet, TilesAreFirstViewsWithTheirTicksAndBlackBetween) {
    ScratchFolder folder;
    // Across the top of the low 16 bits: 65533, then 65534 (seed 65535) and 65536 (seed 1).
    const DecodedImage sheet = snapshot_ppm({"--sheet", "65533,3", "--columns", "2"}, folder);
    ASSERT_EQ(sheet.channels, 3);
    // A margin of 4, then 260 for each column of a 256 wide view and its gap: 524. Downwards each
    // row takes 200 for the view, 16 for the label band and 4 for the gap: 444. Three tiles in two
    // columns need two rows, and the fourth place stays black.
    ASSERT_EQ(sheet.width, 4 + 2 * (256 + 4));
    ASSERT_EQ(sheet.height, 4 + 2 * (200 + 16 + 4));
    // 65535 gets no tile: from the even tick 65534 on, the sheet steps by two.
    const std::uint32_t ticks[] = {65533, 65534, 65536};
    std::vector<bool> covered(static_cast<std::size_t>(sheet.width) * sheet.height, false);
    const SheetLayout layout = sheet_layout(3, 2);
    for (int index = 0; index < 3; ++index) {
        int left = 0;
        int top = 0;
        // The origins come from the tool's own layout code, while the sheet's size above and the
        // label bands below are checked against plain numbers, so an error in the layout cannot
        // hide by agreeing with itself.
        sheet_tile_origin(layout, index, &left, &top);
        EXPECT_EQ(cut(sheet, left, top, 256, 200), rendered_rgb({ticks[index], 1000, 1000}))
            << "tile " << index;
        EXPECT_EQ(read_label(sheet, left, top + 200 + SHEET_LABEL_TOP, 256),
                  std::to_string(ticks[index]))
            << "label of tile " << index;
        // Only the view is marked as covered. The label band under it stays open to the scan
        // below, which allows nothing there but black and white.
        for (int row = top; row < top + 200; ++row) {
            for (int column = left; column < left + 256; ++column) {
                covered[row * sheet.width + column] = true;
            }
        }
    }
    // Outside the tiles there is only black and the labels' white.
    int white = 0;
    for (int pixel = 0; pixel < sheet.width * sheet.height; ++pixel) {
        if (covered[pixel]) {
            continue;
        }
        const auto* rgb = &sheet.pixels[pixel * 3];
        const bool black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
        const bool label = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
        // ASSERT ends the test at the first stray pixel; a misplaced tile would otherwise report
        // thousands of them.
        ASSERT_TRUE(black || label)
            << "pixel (" << pixel % sheet.width << ", " << pixel / sheet.width << ")";
        white += label ? 1 : 0;
        // Labels lie only in the bands under tiles, never in the gaps.
        const int x = pixel % sheet.width;
        const int y = pixel / sheet.width;
        if (label) {
            // The first row of views ends at 4 + 200 = 204 and its band at 220. The second row
            // starts at 224, so its band is 424 to 439.
            EXPECT_TRUE((y >= 204 && y < 220) || (y >= 424 && y < 440)) << x << "," << y;
            EXPECT_TRUE((x >= 4 && x < 260) || (x >= 264 && x < 520)) << x << "," << y;
        }
    }
    // Without this, a sheet with no label drawn at all would pass the scan above.
    EXPECT_GT(white, 0);
}

TEST(SnapshotSheet, DefaultColumnsAndTheWrapOfTheTick) {
    ScratchFolder folder;
    const DecodedImage wide = snapshot_ppm({"--sheet", "0xFFFFFFFE,9"}, folder);
    ASSERT_EQ(wide.width, 4 + 8 * 260); // eight columns unless told
    ASSERT_EQ(wide.height, 4 + 2 * 220);
    // The ticks wrap at 32 bits: 4294967294 + 2 is 0. The nine tiles are then 4294967294, 0, 2, 4
    // and so on to 14, and the ninth is the first of the second row, at y = 4 + 220 = 224 with its
    // label band at 424.
    EXPECT_EQ(read_label(wide, 4, 204 + SHEET_LABEL_TOP, 256), "4294967294");
    EXPECT_EQ(read_label(wide, 264, 204 + SHEET_LABEL_TOP, 256), "0");
    EXPECT_EQ(read_label(wide, 4, 424 + SHEET_LABEL_TOP, 256), "14");
    // The label alone could wrap while the world did not, so the picture of the second tile is
    // compared as well.
    EXPECT_EQ(cut(wide, 264, 4, 256, 200), rendered_rgb({0, 1000, 1000}));

    const DecodedImage narrow = snapshot_ppm({"--sheet", "7,2", "--columns", "255"}, folder);
    EXPECT_EQ(narrow.width, 4 + 2 * 260); // never more columns than tiles
    EXPECT_EQ(narrow.height, 4 + 220);
}

// ------------------------------------------------------------------------------------------------
// The renderer's passes, the palette and the stretched maps.

TEST(SnapshotPasses, SkyAndTerrainAloneMakeUpTheView) {
    ScratchFolder folder;
    const Arguments where = {"--tick", "31337", "--camera", "1400,1000"};
    Arguments sky_arguments = where;
    sky_arguments.insert(sky_arguments.end(), {"--pass", "sky"});
    Arguments terrain_arguments = where;
    terrain_arguments.insert(terrain_arguments.end(), {"--pass", "terrain"});
    const DecodedImage sky = snapshot_ppm(sky_arguments, folder);
    const DecodedImage terrain = snapshot_ppm(terrain_arguments, folder);
    const std::vector<std::uint8_t> view = rendered_rgb({31337, 1400, 1000});
    ASSERT_EQ(sky.pixels.size(), view.size());
    ASSERT_EQ(terrain.pixels.size(), view.size());
    int sky_seen = 0;
    int terrain_over_sky = 0;
    for (std::size_t pixel = 0; pixel < view.size(); pixel += 3) {
        const int row = static_cast<int>(pixel / 768);
        // A pass leaves black where it draws nothing, so black in the terrain picture is read as a
        // place where the sky shows through. The pixel of the full view must then equal the sky's,
        // and otherwise the terrain's.
        const bool terrain_black = terrain.pixels[pixel] == 0 && terrain.pixels[pixel + 1] == 0 &&
                                   terrain.pixels[pixel + 2] == 0;
        const auto& from = terrain_black ? sky.pixels : terrain.pixels;
        ASSERT_TRUE(
            std::equal(view.begin() + pixel, view.begin() + pixel + 3, from.begin() + pixel))
            << "row " << row << " column " << pixel % 768 / 3;
        // Below the horizon band the two passes do not overlap: the sky must have left each pixel
        // black, and the terrain must have filled each one.
        if (row >= SKY_ROWS) {
            ASSERT_EQ(sky.pixels[pixel] | sky.pixels[pixel + 1] | sky.pixels[pixel + 2], 0)
                << "the sky pass wrote row " << row;
            ASSERT_FALSE(terrain_black) << "the terrain pass left row " << row;
        }
        sky_seen += terrain_black ? 1 : 0;
        terrain_over_sky += !terrain_black && row < SKY_ROWS ? 1 : 0;
    }
    // These two counts keep the test from passing on a view where one pass hides the other
    // completely, which would prove nothing about how they combine.
    EXPECT_GT(sky_seen, 0);
    EXPECT_GT(terrain_over_sky, 0); // this view has relief over the horizon band
}

TEST(SnapshotPasses, PaletteStripHoldsTheEntriesLeftToRight) {
    ScratchFolder folder;
    const DecodedImage strip = snapshot_ppm({"--palette"}, folder);
    ASSERT_EQ(strip.width, 256);
    ASSERT_EQ(strip.height, PALETTE_STRIP_HEIGHT);
    // Entries known from the first view of tick 0: 96 is (32, 128, 32), 208 is (160, 160, 160).
    const struct {
        int entry;
        std::uint8_t red, green, blue;
    } known[] = {{96, 32, 128, 32}, {208, 160, 160, 160}};
    for (int row = 0; row < PALETTE_STRIP_HEIGHT; ++row) {
        for (const auto& k : known) {
            // Each entry is one pixel wide, so the column is the entry's number.
            const auto* rgb = &strip.pixels[(row * 256 + k.entry) * 3];
            EXPECT_EQ(rgb[0], k.red) << "entry " << k.entry << " row " << row;
            EXPECT_EQ(rgb[1], k.green) << "entry " << k.entry << " row " << row;
            EXPECT_EQ(rgb[2], k.blue) << "entry " << k.entry << " row " << row;
        }
        // The known colours cover two columns only; comparing each row with the first shows that
        // the other 254 do not change down the strip either.
        EXPECT_EQ(cut(strip, 0, row, 256, 1), cut(strip, 0, 0, 256, 1)) << "row " << row;
    }
}

TEST(SnapshotMaps, StretchSpreadsShadeAndCloudOverTheGreyScale) {
    ScratchFolder folder;
    // The expected values follow from spreading a fixed range over 0..255 and dropping the
    // fraction. Shade runs 0..63: 32 * 255 / 63 = 129.5 gives 129. Cloud runs 16..62: (47 - 16) *
    // 255 / 46 = 171.8 gives 171. Smooth and height already use the whole scale and stay as they
    // are.
    const struct {
        const char* map;
        std::vector<std::pair<int, int>> known; // raw value, stretched value
    } cases[] = {{"shade", {{0, 0}, {1, 4}, {32, 129}, {62, 250}, {63, 255}}},
                 {"cloud", {{16, 0}, {17, 5}, {47, 171}, {61, 249}, {62, 255}}},
                 {"smooth", {{0, 0}, {100, 100}, {255, 255}}},
                 {"height", {{0, 0}, {100, 100}, {255, 255}}}};
    for (const auto& c : cases) {
        const DecodedImage raw = snapshot_pgm({"--map", c.map, "--tick", "31337"}, folder);
        const DecodedImage stretched =
            snapshot_pgm({"--map", c.map, "--tick", "31337", "--stretch"}, folder);
        ASSERT_EQ(raw.pixels.size(), stretched.pixels.size()) << c.map;
        // For each raw value, the set of values it was stretched to, gathered over all pixels.
        // Both pictures show the same map at the same tick, so equal positions belong together.
        std::map<int, std::set<int>> images;
        for (std::size_t at = 0; at < raw.pixels.size(); ++at) {
            images[raw.pixels[at]].insert(stretched.pixels[at]);
        }
        int previous = -1;
        // The map is walked in rising order of raw value, so comparing with the previous result
        // proves that the stretch keeps the order and never merges two values. Starting at -1 lets
        // the first result be 0.
        for (const auto& [value, seen] : images) {
            ASSERT_EQ(seen.size(), 1u) << c.map << " value " << value << " stretched two ways";
            EXPECT_GT(*seen.begin(), previous) << c.map << " value " << value;
            previous = *seen.begin();
        }
        for (const auto& [value, expected] : c.known) {
            // A known value need not occur in this tick's map. Looking it up with [] would then
            // insert an empty set, whose begin() must not be dereferenced.
            if (images.count(value) != 0) {
                EXPECT_EQ(*images[value].begin(), expected) << c.map << " value " << value;
            }
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Refusals: exit code 2, one line naming the problem, no file.

struct RefusalCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // GoogleTest accepts there.
    const char* name;
    Arguments arguments; // without -o
    // The file name inside the scratch folder. Its extension matters, since the tool also checks
    // it: s.pgm is itself the reason for one refusal.
    const char* output;
    const char* line_start; // the line begins so
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// The size cases sit just past a limit. One column of 298 worlds is 4 + 298 * 220 = 65564 high,
// over 65535, while 297 still fit. In 64 columns, world 4673 opens a 74th row, and 16644 x 16284
// is more than 268435456 pixels.
const RefusalCase refusal_cases[] = {
    {"CountZero", {"--sheet", "0,0"}, "s.png", "--sheet must be FIRST,COUNT"},
    {"CountOnePastAllWorlds", {"--sheet", "0,32769"}, "s.png", "--sheet must be FIRST,COUNT"},
    {"FirstOnePastTheLargestTick", {"--sheet", "4294967296,1"}, "s.png", "--sheet must be"},
    {"NoComma", {"--sheet", "12"}, "s.png", "--sheet must be"},
    {"ThreeValues", {"--sheet", "1,2,3"}, "s.png", "--sheet must be"},
    {"NegativeCount", {"--sheet", "1,-2"}, "s.png", "--sheet must be"},
    {"ColumnsZero", {"--sheet", "1,2", "--columns", "0"}, "s.png", "--columns must be 1..255"},
    {"ColumnsOnePastTheWidest",
     {"--sheet", "1,2", "--columns", "256"},
     "s.png",
     "--columns must be 1..255"},
    {"ColumnsWithoutSheet", {"--columns", "3"}, "s.png", "--columns goes with --sheet only"},
    {"TallerThanAnImage", {"--sheet", "0,298", "--columns", "1"}, "s.png", "--sheet 298 worlds"},
    {"ScaledPastAnImage", {"--sheet", "0,8", "--scale", "32"}, "s.png", "--scale must be"},
    {"ScaledWiderThanAnImage",
     {"--sheet", "0,16", "--columns", "16", "--scale", "16"},
     "s.png",
     "--sheet 16 worlds in 16 columns at scale 16 is 66624 x 3584 pixels"},
    {"MorePixelsThanTheSheetMayHold",
     {"--sheet", "0,4673", "--columns", "64"},
     "s.png",
     "--sheet 4673 worlds in 64 columns at scale 1 is 16644 x 16284 pixels, more than 268435456 "
     "in all"},
    {"AllWorldsInTheWidestGrid",
     {"--sheet", "0,32768", "--columns", "255"},
     "s.png",
     "--sheet 32768 worlds in 255 columns at scale 1 is 66304 x"},
    {"SheetWithTick", {"--sheet", "0,2", "--tick", "5"}, "s.png", "--sheet shows first views"},
    {"SheetWithMap", {"--sheet", "0,2", "--map", "shade"}, "s.png", "--map, --pass, --palette"},
    {"SheetAsGreyFile", {"--sheet", "0,2"}, "s.pgm", "-o FILE for a pass, the palette or a sheet"},
    {"PassUnknown", {"--pass", "clouds"}, "p.png", "--pass must be sky or terrain"},
    {"PassWithIcon", {"--pass", "sky", "--icon", "16"}, "p.png", "--pass, --palette and --sheet"},
    {"PaletteWithCamera", {"--palette", "--camera", "1,2"}, "p.png", "--tick and --camera do not"},
    {"PaletteWithTick", {"--palette", "--tick", "77"}, "p.png", "--tick and --camera do not go"},
    {"StretchWithoutMap", {"--stretch"}, "m.png", "--stretch goes with --map only"},
    {"PaletteTwice",
     {"--palette", "--scale", "2", "--palette"},
     "p.png",
     "--palette is given twice"},
    {"StretchTwice",
     {"--map", "shade", "--stretch", "--stretch"},
     "m.png",
     "--stretch is given twice"},
    {"SheetTwice", {"--sheet", "0,2", "--sheet", "4,2"}, "s.png", "--sheet is given twice"},
    {"ColumnsTwice",
     {"--sheet", "0,2", "--columns", "1", "--columns", "2"},
     "s.png",
     "--columns is given twice"},
};

class SnapshotSheetRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SnapshotSheetRefusal, EndsWithOneLineAndNoFile) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    Arguments arguments = c.arguments;
    arguments.insert(arguments.end(), {"-o", std::string("@/") + c.output});
    const ToolRun run = run_snapshot(arguments, folder);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix; the rest of the line is free.
    EXPECT_EQ(run.err.rfind(std::string("mirn-snapshot: ") + c.line_start, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The folder must be completely empty: a refused run may leave neither the picture nor a
    // temporary file.
    EXPECT_EQ(folder.entries(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotSheetRefusal, testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sheet too large is refused naming the most worlds that fit as asked (the largest taken below,
// one more refused here), and the columns that would take them all, or the most in any columns.
TEST(SnapshotSheetOptions, ARefusedSheetNamesTheMostThatFit) {
    // The limits can be worked out by hand. 35 columns are 9104 wide; 134 rows are 29484 high,
    // 268422336 pixels, which fits and holds 134 * 35 = 4690 worlds, and one more world needs row
    // 135. For 16 worlds at scale 16, 9 columns in two rows are 37504 x 7104 and fit, while 10
    // columns pass the pixel limit.
    const struct {
        Arguments arguments;
        const char* refusal;
    } cases[] = {
        {{"--sheet", "0,298", "--columns", "1"},
         "--sheet 298 worlds in 1 columns at scale 1 is 264 x 65564 pixels, more than 65535 a "
         "side; at most 297 fit in 1 columns at scale 1; --columns 2 takes all 298"},
        {{"--sheet", "0,4673", "--columns", "64"},
         "--sheet 4673 worlds in 64 columns at scale 1 is 16644 x 16284 pixels, more than "
         "268435456 in all; at most 4672 fit in 64 columns at scale 1; --columns 65 takes all "
         "4673"},
        {{"--sheet", "0,16", "--columns", "16", "--scale", "16"},
         "--sheet 16 worlds in 16 columns at scale 16 is 66624 x 3584 pixels, more than 65535 a "
         "side; at most 15 fit in 16 columns at scale 16; --columns 9 takes all 16"},
        // More columns cannot help every worlds at once: the most any sheet holds is said.
        {{"--sheet", "0,32768"},
         "--sheet 32768 worlds in 8 columns at scale 1 is 2084 x 901124 pixels, more than 65535 a "
         "side; at most 2376 fit in 8 columns at scale 1, and at most 4690 in any number of "
         "columns (--columns 35)"},
        {{"--sheet", "0,4691", "--columns", "35"},
         "--sheet 4691 worlds in 35 columns at scale 1 is 9104 x 29704 pixels, more than "
         "268435456 in all; at most 4690 fit in 35 columns at scale 1"},
    };
    for (const auto& c : cases) {
        Arguments arguments = c.arguments;
        arguments.insert(arguments.end(), {"-o", "a.png"});
        SnapshotOptions options;
        std::string error;
        // Only the parser runs here, so no picture is made and a.png is just a name with a valid
        // extension. The message comes without the program's name, and is compared whole, unlike
        // the prefixes in the table above.
        EXPECT_EQ(parse_snapshot_options(arguments, &options, &error), SnapshotRequest::error);
        EXPECT_EQ(error, c.refusal);
    }
}

TEST(SnapshotSheetOptions, LargestSheetsThatFitAreTaken) {
    // The accepted side of the same limits: 4672 worlds fill exactly 73 rows of 64. Fifteen worlds
    // pass with 16 columns at scale 16 because the sheet is only as wide as its tiles: (4 + 15 *
    // 260) * 16 = 62464.
    const struct {
        Arguments arguments;
        std::uint32_t first;
        int count;
        int columns;
    } cases[] = {
        {{"--sheet", "0xFFFFFFFF,4672", "--columns", "64", "-o", "a.png"}, 0xFFFFFFFFu, 4672, 64},
        {{"--sheet", "0,297", "--columns", "1", "-o", "a.ppm"}, 0, 297, 1},
        {{"--sheet", "0,4690", "--columns", "35", "-o", "a.png"}, 0, 4690, 35},
        {{"--sheet", "0,2376", "-o", "a.png"}, 0, 2376, 8},
        {{"--sheet", "0,15", "--columns", "16", "--scale", "16", "-o", "a.png"}, 0, 15, 16},
        {{"--sheet", "9,8", "--scale", "16", "-o", "a.png"}, 9, 8, 8}};
    for (const auto& c : cases) {
        SnapshotOptions options;
        std::string error;
        // ASSERT, because the fields checked below mean something only after a successful parse.
        ASSERT_EQ(parse_snapshot_options(c.arguments, &options, &error), SnapshotRequest::run)
            << error;
        EXPECT_EQ(options.subject, SnapshotSubject::sheet);
        EXPECT_EQ(options.sheet_first, c.first);
        EXPECT_EQ(options.sheet_count, c.count);
        // The columns are kept as asked for, 16 for 15 worlds, and not cut down to the number of
        // tiles at this stage.
        EXPECT_EQ(options.sheet_columns, c.columns);
    }
}

} // namespace
