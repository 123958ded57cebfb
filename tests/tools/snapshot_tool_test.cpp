// The real mirn-snapshot binary, run end to end: the pictures it writes are the renderer's frame
// and the world's maps byte for byte, in every format and at every scale, and each kind of bad
// input ends with exit code 2, one line on standard error and the folder left as it was.
#include "render/render.h"
#include "tests/support/world_fixture.h"
#include "tests/tools/snapshot_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// EXPECT rather than ASSERT, because ASSERT returns without a value and so needs a void function.
// decode_pnm fills in the image after all its checks, so a file it refuses comes back as 0 x 0
// with no pixels, and the callers' own comparisons then fail as well.
DecodedImage read_pnm_file(const std::string& path) {
    DecodedImage image;
    EXPECT_TRUE(decode_pnm(read_file(path), &image)) << path;
    return image;
}

// The type of the starting value is the type of the running sum: 64 bits easily hold the
// 23,631,088 of a view, where a sum kept in a byte would wrap at 256.
std::uint64_t byte_sum(const std::vector<std::uint8_t>& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), std::uint64_t{0});
}

// One run with its options, and the figures of the one picture it writes. The sum pins the sample
// values; where a sample belongs is compared in the viewpoint and map tests below.
struct KnownPicture {
    // Also becomes the end of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    Arguments arguments; // writes @/picture.ppm or @/picture.pgm
    // The bare name of the file that arguments writes; the test expects it to be the folder's
    // single entry.
    const char* file;
    int width;
    int height;
    int channels;
    std::uint64_t sum; // of all pixel bytes
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// struct would appear as raw bytes. The other PrintTo overloads serve the same purpose.
void PrintTo(const KnownPicture& c, std::ostream* os) {
    *os << c.name;
}

// The first two rows expect the same sum: the second spells out tick 0, camera 1000,1000 and scale
// 1, so the pair holds the defaults to those values. A view has 256 * 200 * 3 = 153,600 bytes to
// add up, a map 256 * 256 = 65,536.
const KnownPicture known_pictures[] = {
    {"ViewDefaults", {"-o", "@/picture.ppm"}, "picture.ppm", 256, 200, 3, 23631088},
    {"ViewStartSpelledOut",
     {"--tick", "0", "--camera", "1000,1000", "--scale", "1", "-o", "@/picture.ppm"},
     "picture.ppm",
     256,
     200,
     3,
     23631088},
    {"Cloud", {"--map", "cloud", "-o", "@/picture.pgm"}, "picture.pgm", 256, 256, 1, 2343065},
    {"Smooth", {"--map", "smooth", "-o", "@/picture.pgm"}, "picture.pgm", 256, 256, 1, 7184799},
    {"Shade", {"--map", "shade", "-o", "@/picture.pgm"}, "picture.pgm", 256, 256, 1, 2096684},
    {"Height", {"--map", "height", "-o", "@/picture.pgm"}, "picture.pgm", 256, 256, 1, 7213612},
};

class SnapshotKnownPicture : public testing::TestWithParam<KnownPicture> {};

TEST_P(SnapshotKnownPicture, WorldOfTickZeroHasItsKnownSum) {
    const KnownPicture& c = GetParam();
    ScratchFolder folder;
    // run_snapshot captures the run in a second scratch folder of its own, so this folder holds
    // what the tool itself created and entries() can be compared exactly.
    const ToolRun run = run_snapshot(c.arguments, folder);
    // ASSERT ends the test here, since after a failed run there may be no picture to read; the
    // tool's own message is shown as the reason.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.entries(), std::set<std::string>{c.file}); // no temporary left over
    const DecodedImage image = read_pnm_file(folder / c.file);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.channels, c.channels);
    EXPECT_EQ(byte_sum(image.pixels), c.sum);
}

// The lambda turns a row's name into the test's suffix, as in
// Table/SnapshotKnownPicture.WorldOfTickZeroHasItsKnownSum/Cloud, so one row can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Table, SnapshotKnownPicture, testing::ValuesIn(known_pictures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotTool, ViewIsTheRenderedFrameForTheGivenTickAndCamera) {
    // Asymmetric cameras and ticks with distinct low halves: a swapped or dropped option shows.
    const Viewpoint viewpoints[] = {{0x1234, 5, 65535}, {0xFFFFFFFFu, 65535, 0}, {77, 40000, 123}};
    // The same numbers go two ways, as decimal text to the tool and as values to rendered_rgb. The
    // second tick is passed as 4294967295, the top of the range the tool accepts, so a tick parsed
    // as a signed 32-bit number would show.
    for (const Viewpoint& v : viewpoints) {
        ScratchFolder folder;
        const ToolRun run =
            run_snapshot({"--tick", std::to_string(v.tick), "--camera",
                          std::to_string(v.x) + "," + std::to_string(v.y), "-o", "@/view.ppm"},
                         folder);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        // rendered_rgb draws the expected frame inside this process and resets the world state
        // before it builds the world, so the viewpoints can stand in any order. It also swaps the
        // renderer's byte order to red, green, blue, the order of a PPM.
        EXPECT_EQ(read_pnm_file(folder / "view.ppm").pixels, rendered_rgb(v))
            << "tick " << v.tick << " camera " << v.x << "," << v.y;
    }
}

// One sample to look up, at column x and row y counted from the top left of the 256 x 256 map.
struct MapSample {
    int x;
    int y;
    std::uint8_t value;
};

struct KnownMap {
    // Used twice: as the value of --map and as the end of the test's name.
    const char* name;
    std::uint64_t sum;              // of all 65,536 samples
    std::vector<MapSample> samples; // pairs mirrored across the diagonal, so a transposed map shows
};

void PrintTo(const KnownMap& c, std::ostream* os) {
    *os << c.name;
}

// The maps of tick 0xBEEF (seed 0xBEEF). The raw relief's first samples are worked out by hand:
// the corner is 0; the first draw, 48879 * 16807 mod 65535 = 28128, displaces (128, 0) by
// 28128 & 511 = 480 upward (bit 9 clear), clamped to 255; the next two draws (43341, 10662) do
// the same for (0, 128) and (128, 128). The rest are the figures of the maps as first written.
const KnownMap known_maps[] = {
    {"height",
     12333040,
     {{0, 0, 0},
      {128, 0, 255},
      {0, 128, 255},
      {128, 128, 255},
      {17, 200, 115},
      {200, 17, 255},
      {255, 1, 9},
      {1, 255, 0}}},
    {"smooth",
     12304348,
     {{0, 0, 5},
      {128, 0, 248},
      {0, 128, 249},
      {17, 200, 120},
      {200, 17, 251},
      {255, 1, 11},
      {1, 255, 4}}},
    {"shade",
     2097518,
     {{0, 0, 32},
      {128, 0, 35},
      {0, 128, 47},
      {17, 200, 13},
      {200, 17, 34},
      {255, 1, 32},
      {1, 255, 31}}},
    {"cloud",
     3298036,
     {{0, 0, 16}, {128, 0, 62}, {17, 200, 37}, {200, 17, 62}, {255, 1, 17}, {1, 255, 16}}},
};

class SnapshotMapOfTick : public testing::TestWithParam<KnownMap> {};

// The sum covers the whole map but is blind to order; the single samples pin positions, so a
// shifted or transposed map with the right sum still fails.
TEST_P(SnapshotMapOfTick, MapsAreTheWorldsOwnSamplesForTheGivenTick) {
    const KnownMap& c = GetParam();
    ScratchFolder folder;
    // The tick is given in lower-case hexadecimal, so the run also depends on the tool reading
    // 0xbeef as 48879.
    const ToolRun run =
        run_snapshot({"--map", c.name, "--tick", "0xbeef", "-o", "@/map.pgm"}, folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const DecodedImage map = read_pnm_file(folder / "map.pgm");
    // Must stay an ASSERT before the loop: the samples below index the vector without a bounds
    // check.
    ASSERT_EQ(map.pixels.size(), std::size_t{MAP_SAMPLES});
    EXPECT_EQ(byte_sum(map.pixels), c.sum);
    for (const MapSample& sample : c.samples) {
        // Rows are 256 samples long, so (17, 200) is at 200 * 256 + 17 = 51217 and its mirror
        // (200, 17) at 17 * 256 + 200 = 4552.
        EXPECT_EQ(map.pixels[sample.y * 256 + sample.x], sample.value)
            << "sample (" << sample.x << ", " << sample.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Tick0xBEEF, SnapshotMapOfTick, testing::ValuesIn(known_maps),
                         [](const auto& info) { return std::string(info.param.name); });

// One picture asked for in three ways: as a Netpbm file, as a PNG file and as a PNG on standard
// output.
struct PngCase {
    const char* name;
    Arguments subject;  // options before -o
    // The extension must suit the subject, .ppm for the view and .pgm for a map, because the tool
    // refuses the other pairing (see ViewAsPgm and MapAsPpm below).
    const char* netpbm; // the same picture's PPM or PGM name
};

void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.name;
}

// The view is stored with three channels and the maps with one, so both pixel formats that
// decode_png accepts are used.
const PngCase png_cases[] = {
    {"View", {"--tick", "9", "--camera", "300,7000"}, "same.ppm"},
    {"HeightMap", {"--map", "height"}, "same.pgm"},
    {"ShadeMap", {"--map", "shade", "--tick", "0x5554"}, "same.pgm"},
};

class SnapshotPng : public testing::TestWithParam<PngCase> {};

TEST_P(SnapshotPng, FileAndStandardOutputHoldTheNetpbmPixels) {
    const PngCase& c = GetParam();
    ScratchFolder folder;
    // Copies the subject before adding the output, since the parameter is const and shared by the
    // three runs. The options are otherwise identical, so any difference in the pixels comes from
    // the output format or route.
    const auto run_with = [&](const std::string& output) {
        Arguments arguments = c.subject;
        arguments.insert(arguments.end(), {"-o", output});
        return run_snapshot(arguments, folder);
    };
    const ToolRun netpbm = run_with(std::string("@/") + c.netpbm);
    const ToolRun file = run_with("@/same.png");
    // A lone "-" has no "@/" in front, so it reaches the tool as it is and sends the picture to
    // standard output.
    const ToolRun piped = run_with("-");
    ASSERT_EQ(netpbm.exit_code, 0) << netpbm.err;
    ASSERT_EQ(file.exit_code, 0) << file.err;
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(piped.err, "");

    const DecodedImage expected = read_pnm_file(folder / c.netpbm);
    // Compares decoded pixels rather than file bytes, so the compression may differ between the
    // file and the pipe as long as the picture is the same.
    for (const std::string& png : {read_file(folder / "same.png"), piped.out}) {
        DecodedImage decoded;
        // decode_png refuses formats other than grey and RGB, so a PNG with an alpha channel or a
        // colour map fails here before its size is looked at.
        ASSERT_TRUE(decode_png(png, &decoded));
        EXPECT_EQ(decoded.width, expected.width);
        EXPECT_EQ(decoded.height, expected.height);
        EXPECT_EQ(decoded.channels, expected.channels);
        // Compared as a bool, so a mismatch is reported without printing the two vectors.
        EXPECT_TRUE(decoded.pixels == expected.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotPng, testing::ValuesIn(png_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unscaled picture of the tool itself is the reference: enlarged() repeats its pixels, and the
// tool's scaled picture must match. At scale 3, pixel (5, 4) of the large picture comes from (5 /
// 3, 4 / 3) = (1, 1) of the small one.
TEST(SnapshotTool, ScaleMakesEachPixelAnExactBlock) {
    // The view at 3 gives 768 x 600 with three channels, the map at 2 gives 512 x 512 with one.
    const struct {
        Arguments subject;
        const char* file;
        int scale;
    } cases[] = {{{}, "picture.ppm", 3}, {{"--map", "cloud"}, "picture.pgm", 2}};
    for (const auto& c : cases) {
        ScratchFolder folder;
        Arguments small = c.subject;
        small.insert(small.end(), {"-o", std::string("@/small_") + c.file});
        Arguments large = c.subject;
        large.insert(large.end(),
                     {"--scale", std::to_string(c.scale), "-o", std::string("@/large_") + c.file});
        ASSERT_EQ(run_snapshot(small, folder).exit_code, 0);
        ASSERT_EQ(run_snapshot(large, folder).exit_code, 0);
        const DecodedImage one = read_pnm_file(folder / (std::string("small_") + c.file));
        const DecodedImage big = read_pnm_file(folder / (std::string("large_") + c.file));
        const DecodedImage expected = enlarged(one, c.scale);
        // These four are ASSERTs because the loop below walks both vectors with one index; with
        // unequal sizes it could read past the end of the shorter one.
        ASSERT_EQ(big.width, expected.width);
        ASSERT_EQ(big.height, expected.height);
        ASSERT_EQ(big.channels, expected.channels);
        ASSERT_EQ(big.pixels.size(), expected.pixels.size());
        // Counted and checked once at the end: the scaled view has 768 * 600 * 3 = 1,382,400
        // bytes, and an expectation for each could flood the report.
        int mismatches = 0;
        for (std::size_t i = 0; i < big.pixels.size(); ++i) {
            mismatches += big.pixels[i] != expected.pixels[i];
        }
        EXPECT_EQ(mismatches, 0) << c.file << " at scale " << c.scale;
    }
}

TEST(SnapshotTool, IconOfTheViewsSideIsItsMiddleSquare) {
    // The view is 256 x 200: an icon of 200 is columns 28 to 227 of the rendered frame, unchanged.
    const Viewpoint v{31337, 1000, 1000};
    ScratchFolder folder;
    // No --camera is given, so the tool uses its default, which has to be the 1000,1000 of the
    // viewpoint above.
    const ToolRun run =
        run_snapshot({"--tick", "31337", "--icon", "200", "-o", "@/icon.ppm"}, folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const DecodedImage icon = read_pnm_file(folder / "icon.ppm");
    ASSERT_EQ(icon.width, 200);
    ASSERT_EQ(icon.height, 200);
    const std::vector<std::uint8_t> frame = rendered_rgb(v);
    std::vector<std::uint8_t> middle;
    for (int y = 0; y < 200; ++y) {
        // Skips (256 - 200) / 2 = 28 pixels of the row, 84 bytes. The 600 bytes copied next end
        // just before column 228, leaving 28 pixels on the right as well.
        const auto row = frame.begin() + (y * 256 + 28) * 3;
        middle.insert(middle.end(), row, row + 200 * 3);
    }
    EXPECT_TRUE(icon.pixels == middle);
    // An icon smaller than the view has to be reduced, so here the size and the channels are
    // checked and not the pixels.
    const ToolRun small =
        run_snapshot({"--tick", "31337", "--icon", "16", "-o", "@/small.png"}, folder);
    ASSERT_EQ(small.exit_code, 0) << small.err;
    DecodedImage decoded;
    ASSERT_TRUE(decode_png(read_file(folder / "small.png"), &decoded));
    EXPECT_EQ(decoded.width, 16);
    EXPECT_EQ(decoded.height, 16);
    EXPECT_EQ(decoded.channels, 3);
}

TEST(SnapshotTool, HelpAndVersionSucceedOnStandardOutput) {
    ScratchFolder folder;
    const ToolRun help = run_snapshot({"--help"}, folder);
    EXPECT_EQ(help.exit_code, 0);
    // rfind with position 0 can match at the very start and nowhere else, so this tests a prefix:
    // the usage must come first, and more text may follow it.
    EXPECT_EQ(
        help.out.rfind("usage: mirn-snapshot [--tick N] [--camera X,Y] [--scale K | --icon "
                       "SIZE] [--map NAME [--stretch] | --pass NAME | --palette | --sheet "
                       "FIRST,COUNT [--columns C]] [--flight FILE [--fps F | --at MS] | --glide "
                       "DX,DY --frames N] -o FILE\n",
                       0),
        0u)
        << help.out;
    EXPECT_EQ(help.err, "");
    const ToolRun version = run_snapshot({"--version"}, folder);
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "mirn-snapshot " MIRN_VERSION "\n" MIRN_COPYRIGHT
                           "\nReleased under the " MIRN_LICENSE " licence, with no warranty.\n");
    EXPECT_EQ(version.err, "");
    // Neither option takes an output, so nothing may have been created.
    EXPECT_TRUE(folder.entries().empty());
}

// Whatever goes to standard output, a full one is a failed write: exit code 2 and one line.
struct FullOutputCase {
    const char* name;
    Arguments arguments;
    const char* what; // what could not be written
};

void PrintTo(const FullOutputCase& c, std::ostream* os) {
    *os << c.name;
}

class SnapshotFullOutput : public testing::TestWithParam<FullOutputCase> {};

TEST_P(SnapshotFullOutput, IsAFailure) {
    const FullOutputCase& c = GetParam();
    // There is no folder for pictures here, as the arguments name no "@/" file; this one takes the
    // captured output of the run.
    ScratchFolder capture;
    // Standard output goes to /dev/full, a Linux device on which a write fails with ENOSPC, as on
    // a full disk.
    const ToolRun run = run_program(MIRN_SNAPSHOT_PROGRAM, c.arguments, capture.path, "/dev/full");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, std::string("mirn-snapshot: cannot write ") + c.what +
                           " to standard output: " + std::strerror(ENOSPC) + "\n");
}

// One row for each kind of output: PNG, GIF and the two texts. The texts matter because a small
// text can sit in a buffer until it is flushed, and the failure appears just then.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapshotFullOutput,
    testing::Values(FullOutputCase{"Image", {"--map", "height", "-o", "-"}, "PNG"},
                    FullOutputCase{
                        "Animation", {"--glide", "1,1", "--frames", "2", "-o", "-"}, "GIF"},
                    FullOutputCase{"Help", {"--help"}, "the usage text"},
                    FullOutputCase{"Version", {"--version"}, "the version"}),
    [](const auto& info) { return std::string(info.param.name); });

// One run that must be refused. The rows are filled in by position, so a new field belongs at the
// end, with a default like that of flight.
struct BadRun {
    const char* name;
    Arguments arguments;
    // Null when no ordinary file can stand there beforehand: no output is named, its folder is
    // missing, or the name is already a folder.
    const char* target;  // the file the run names, created beforehand in the "over existing" run
    const char* problem; // part of the one line on standard error
    std::string flight = {}; // written to flight.txt beforehand, when not empty
};

// A flight whose fault comes late, after many frames have been encoded.
std::string long_flight_with_a_bad_last_line() {
    std::string text = "mirn-flight 1\ntick 1\nscreen 640 480\nscale 1\n";
    for (int move = 0; move < 30; ++move) {
        text += "move 3 -4 " + std::to_string(100 + move * 20) + "\n";
    }
    return text + "end soon\n";
}

// Defined above bad_runs because objects in one source file are initialised in order of
// definition, and the rows copy this list.
const Arguments FLIGHT_TO_GIF = {"--flight", "@/flight.txt", "-o", "@/out.gif"};

void PrintTo(const BadRun& c, std::ostream* os) {
    *os << c.name;
}

const BadRun bad_runs[] = {
    {"UnknownOption", {"--bogus", "-o", "@/out.png"}, "out.png", "unknown option '--bogus'"},
    {"MissingValue", {"-o", "@/out.png", "--scale"}, "out.png", "--scale needs a value"},
    {"HelpWithOptions", {"--help", "-o", "@/out.png"}, "out.png", "--help goes alone"},
    {"NonNumeric", {"--tick", "ten", "-o", "@/out.png"}, "out.png", "got 'ten'"},
    {"TrailingJunk", {"--scale", "2x", "-o", "@/out.png"}, "out.png", "got '2x'"},
    {"ValueWithANewline", {"--scale", "2\n3", "-o", "@/out.png"}, "out.png", "got '2\\n3'"},
    {"ScaleOutOfRange",
     {"--scale", "17", "-o", "@/out.png"},
     "out.png",
     "--scale must be 1..16, got 17"},
    {"TickOutOfRange",
     {"--tick", "4294967296", "-o", "@/out.ppm"},
     "out.ppm",
     "--tick must be 0..4294967295"},
    {"CameraOutOfRange",
     {"--camera", "65536,0", "-o", "@/out.ppm"},
     "out.ppm",
     "--camera must be X,Y with each 0..65535"},
    {"UnknownMap", {"--map", "sky", "-o", "@/out.pgm"}, "out.pgm", "--map must be one of"},
    {"UnknownExtension", {"-o", "@/out.jpg"}, "out.jpg", "must end in .png or .ppm"},
    {"ViewAsPgm", {"-o", "@/out.pgm"}, "out.pgm", "must end in .png or .ppm"},
    {"MapAsPpm", {"--map", "height", "-o", "@/out.ppm"}, "out.ppm", "must end in .png or .pgm"},
    {"MissingOutput", {"--tick", "3"}, nullptr, "missing -o FILE"},
    {"MissingFolder", {"-o", "@/missing/out.png"}, nullptr, "No such file or directory"},
    // A file name with a line break in it keeps the line whole, escaped.
    {"MissingFolderWithALineBreak",
     {"-o", "@/missing\nfolder/out.png"},
     nullptr,
     "missing\\nfolder/out.png: No such file or directory"},
    {"FlightNamedWithALineBreak",
     {"--flight", "@/no\nflight.txt", "-o", "@/out.gif"},
     "out.gif",
     "no\\nflight.txt: No such file or directory"},
    {"TargetIsFolder", {"--map", "cloud", "-o", "@/taken.png"}, nullptr, "taken.png"},
    {"FlightOfAnotherVersion", FLIGHT_TO_GIF, "out.gif",
     "flight.txt: line 1: flight file version 2; this program reads version 1", "mirn-flight 2\n"},
    {"FlightWithABadHeader", FLIGHT_TO_GIF, "out.gif",
     "flight.txt: line 4: expected 'scale N, N 1..16', got 'scale 0'",
     "mirn-flight 1\ntick 1\nscreen 640 480\nscale 0\nend 3\n"},
    {"FlightBadAfterThirtyFrames", FLIGHT_TO_GIF, "out.gif",
     "flight.txt: line 35: expected 'move DX DY MS or end MS", long_flight_with_a_bad_last_line()},
    {"FlightCutShort", FLIGHT_TO_GIF, "out.gif",
     "flight.txt: line 6: the file ends here; expected move DX DY MS or end MS",
     "mirn-flight 1\ntick 1\nscreen 640 480\nscale 1\nmove 1 1 5\n"},
    {"FlightBadLateIsNamedBeforeTheOutputIsTried",
     {"--flight", "@/flight.txt", "-o", "@/missing/out.gif"},
     nullptr,
     "flight.txt: line 35: expected 'move DX DY MS or end MS",
     long_flight_with_a_bad_last_line()},
    {"FlightWithWindowsLineEnds", FLIGHT_TO_GIF, "out.gif",
     "flight.txt: line 1: ends in a carriage return: the file has CR LF (Windows) line ends",
     "mirn-flight 1\r\ntick 1\r\nscreen 640 480\r\nscale 1\r\nend 3\r\n"},
    {"NoFlightFile",
     {"--flight", "@/nowhere.txt", "-o", "@/out.gif"},
     "out.gif",
     "nowhere.txt: No such file or directory"},
    {"NoFolderForTheGif",
     {"--flight", "@/flight.txt", "-o", "@/missing/out.gif"},
     nullptr,
     "missing/out.gif: No such file or directory",
     "mirn-flight 1\ntick 1\nscreen 1 1\nscale 1\nend 3\n"},
    {"GlideIntoAFolder",
     {"--glide", "1,1", "--frames", "2", "-o", "@/taken.gif"},
     nullptr,
     "taken.gif: Is a directory"},
};

// Every case on a fresh folder, and again over an existing target where the run names one.
std::vector<std::tuple<BadRun, bool>> bad_run_variants() {
    std::vector<std::tuple<BadRun, bool>> runs;
    for (const BadRun& c : bad_runs) {
        runs.emplace_back(c, false);
        // A row with a target becomes two tests, such as UnknownOption_Fresh and
        // UnknownOption_OverExisting; a row without one stays single.
        if (c.target != nullptr) {
            runs.emplace_back(c, true);
        }
    }
    return runs;
}

class SnapshotBadInput : public testing::TestWithParam<std::tuple<BadRun, bool>> {};

TEST_P(SnapshotBadInput, ExitsTwoWithOneLineAndWritesNothing) {
    const auto& [c, existing] = GetParam();
    ScratchFolder folder;
    // Made for every case, though just the rows that name taken.png or taken.gif need them: a
    // folder stands where the picture should go.
    std::filesystem::create_directory(folder / "taken.png");
    std::filesystem::create_directory(folder / "taken.gif");
    if (!c.flight.empty()) {
        write_file(folder / "flight.txt", c.flight);
    }
    const std::string before = "an earlier picture";
    if (existing) {
        write_file(folder / c.target, before);
    }
    // Taken after all the preparation, so the comparison below shows what the run added or
    // removed, a temporary file included.
    const auto entries_before = folder.entries();
    const ToolRun run = run_snapshot(c.arguments, folder);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("mirn-snapshot: ", 0), 0u) << run.err;
    // The first line break must be the last character. Empty output is caught by the prefix check
    // above, not here, where both sides would be npos.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err; // exactly one line
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
    EXPECT_EQ(folder.entries(), entries_before);
    // The list of names cannot show that a file was overwritten, so the earlier content is
    // compared too.
    if (existing) {
        EXPECT_EQ(read_file(folder / c.target), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotBadInput, testing::ValuesIn(bad_run_variants()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OverExisting" : "_Fresh");
                         });

// The flight is read twice, checked whole and then drawn, so a pipe that can be read only once is
// refused, before anything is written, rather than drawn unchecked.
TEST(SnapshotTool, FlightFromAPipeIsRefusedBeforeAnythingIsWritten) {
    ScratchFolder folder;
    const std::string pipe = folder / "flight.fifo";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    // Held open for reading and writing, so the tool's open does not wait for a writer.
    const int held = open(pipe.c_str(), O_RDWR);
    ASSERT_GE(held, 0) << std::strerror(errno);
    // A valid flight, so the one reason left for refusing the run is that it comes from a pipe.
    const std::string flight = "mirn-flight 1\ntick 1\nscreen 640 480\nscale 1\nend 3\n";
    // The text is 50 bytes and fits in the pipe's buffer, so this write returns without waiting
    // for a reader.
    ASSERT_EQ(write(held, flight.data(), flight.size()), static_cast<ssize_t>(flight.size()));
    const ToolRun run = run_snapshot({"--flight", "@/flight.fifo", "-o", "@/out.gif"}, folder);
    // Closed after the run, not before: the system discards what a pipe holds once its last
    // descriptor is closed, and the tool's open would then wait for a writer.
    close(held);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "mirn-snapshot: cannot read " + pipe +
                           ": it can be read only once, as from a pipe; a flight is read twice "
                           "(checked whole, then drawn), so it must be a file, or - to take it "
                           "from standard input\n");
    // The pipe made above is the one entry allowed, so neither out.gif nor a temporary may exist.
    EXPECT_EQ(folder.entries(), std::set<std::string>{"flight.fifo"});
}

} // namespace
