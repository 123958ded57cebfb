// The snapshot command line: every accepted form gives exactly the request it spells, and every
// malformed one is refused with a message that names the problem and the allowed form.
#include "tests/common/help_lists_table.h"
#include "tests/support/test_files.h"
#include "tools/snapshot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks parse_snapshot_options against tables of argument lists: stills, animations and refusals
// each have their own table, row type and parameterised test. A row holds the arguments and what
// must come back, and its name becomes the test's name, so a failure points straight at the row.
// Every parse starts from a freshly made SnapshotOptions, so a field the arguments do not mention
// shows the default the parser leaves. For refusals the whole message is compared, so a change of
// wording in the parser has to be made here too. The closing tests hold the option table against
// the help text and ask for help and version alone.
struct GoodCase {
    const char* name;
    Arguments arguments;
    SnapshotOptions expected;
};

// Starts from a default SnapshotOptions and sets the eight fields that ParsesToTheRequestItSpells
// compares. Others, such as motion and fps, stay at their defaults and are not compared there, so
// checking a further field means adding it both here and in that test. The icon size comes last
// because it has a default: rows without --icon leave it out and expect 0.
SnapshotOptions expect(std::uint32_t tick, std::int32_t x, std::int32_t y, int scale,
                       SnapshotSubject subject, const char* output, ImageKind kind,
                       int icon_size = 0) {
    SnapshotOptions options;
    options.icon_size = icon_size;
    options.tick = tick;
    options.camera_x = x;
    options.camera_y = y;
    options.scale = scale;
    options.subject = subject;
    options.output = output;
    options.kind = kind;
    return options;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoodCase. Without it a failure would show the row as raw bytes instead of its name.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

// V is the subject expected by each row of good_cases that has no --map.
constexpr auto V = SnapshotSubject::view;
constexpr auto PNG = ImageKind::png;
constexpr auto PPM = ImageKind::ppm;
constexpr auto PGM = ImageKind::pgm;

// The run 0, 1000, 1000, 1 in many rows is the set of defaults: tick 0, camera 1000,1000, scale 1.
// A leading zero does not mean octal, so 010 is 10 and not 8, while 0XaB1 is 10 * 256 + 11 * 16 +
// 1 = 2737 with either case of prefix and digits. The extension is matched in either case but the
// name is kept as typed, so A.PPM gives ppm and stays A.PPM. Camera 0,65535 uses two different
// ends of the range, so swapped coordinates would show.
const GoodCase good_cases[] = {
    {"Defaults", {"-o", "a.png"}, expect(0, 1000, 1000, 1, V, "a.png", PNG)},
    {"LongOutputUpperCase", {"--output", "A.PPM"}, expect(0, 1000, 1000, 1, V, "A.PPM", PPM)},
    {"StandardOutput", {"-o", "-"}, expect(0, 1000, 1000, 1, V, "-", PNG)},
    {"TickMaxDecimal",
     {"--tick", "4294967295", "-o", "a.png"},
     expect(0xFFFFFFFFu, 1000, 1000, 1, V, "a.png", PNG)},
    {"TickMaxHex",
     {"--tick", "0xFFFFFFFF", "-o", "a.png"},
     expect(0xFFFFFFFFu, 1000, 1000, 1, V, "a.png", PNG)},
    {"TickHexMixedCase",
     {"--tick", "0XaB1", "-o", "a.png"},
     expect(0xAB1, 1000, 1000, 1, V, "a.png", PNG)},
    {"TickLeadingZeroIsDecimal",
     {"--tick", "010", "-o", "a.png"},
     expect(10, 1000, 1000, 1, V, "a.png", PNG)},
    {"CameraCornersNotSwapped",
     {"--camera", "0,65535", "-o", "a.png"},
     expect(0, 0, 65535, 1, V, "a.png", PNG)},
    {"CameraHex",
     {"--camera", "0xffff,0x10", "-o", "a.png"},
     expect(0, 65535, 16, 1, V, "a.png", PNG)},
    {"ScaleLowest", {"--scale", "1", "-o", "a.png"}, expect(0, 1000, 1000, 1, V, "a.png", PNG)},
    {"ScaleHighest", {"--scale", "16", "-o", "a.png"}, expect(0, 1000, 1000, 16, V, "a.png", PNG)},
    {"MapHeight",
     {"--map", "height", "-o", "h.pgm"},
     expect(0, 1000, 1000, 1, SnapshotSubject::height, "h.pgm", PGM)},
    {"MapSmooth",
     {"--map", "smooth", "-o", "s.png"},
     expect(0, 1000, 1000, 1, SnapshotSubject::smooth, "s.png", PNG)},
    {"MapShade",
     {"--map", "shade", "-o", "-"},
     expect(0, 1000, 1000, 1, SnapshotSubject::shade, "-", PNG)},
    {"MapCloudAfterOutput",
     {"-o", "c.PGM", "--map", "cloud"},
     expect(0, 1000, 1000, 1, SnapshotSubject::cloud, "c.PGM", PGM)},
    {"IconSmallest", {"--icon", "1", "-o", "i.png"}, expect(0, 1000, 1000, 1, V, "i.png", PNG, 1)},
    {"IconLargestHexOfAWorld",
     {"--tick", "9", "--camera", "3,4", "--icon", "0x400", "-o", "i.ppm"},
     expect(9, 3, 4, 1, V, "i.ppm", PPM, 1024)},
    {"Everything",
     {"--tick", "0x1234", "--camera", "5,7", "--scale", "4", "--map", "shade", "-o", "x.pgm"},
     expect(0x1234, 5, 7, 4, SnapshotSubject::shade, "x.pgm", PGM)},
};

// Holds no state: it only ties the test body to the rows given to INSTANTIATE_TEST_SUITE_P under
// the same suite name.
class SnapshotOptionsGood : public testing::TestWithParam<GoodCase> {};

// Rows fill this by position, so the order of the members is part of the table: a new member
// belongs at the end, with a default, or the later values of existing rows shift. Members from fps
// on have defaults, so a row may stop after scale, but one that needs at_ms must spell out fps and
// output first, as FlightStillAtTheLatest does.
struct MotionCase {
    const char* name;
    Arguments arguments;
    SnapshotMotion motion;
    const char* flight_path;
    // Flight rows expect 0 for dx, dy and frames, which shows that reading --flight leaves the
    // glide's fields alone.
    std::int32_t dx;
    std::int32_t dy;
    int frames;
    // Flight rows expect the default 1000,1000 here, since --camera is refused with --flight and
    // the flight file names the start.
    std::int32_t camera_x;
    std::int32_t camera_y;
    int scale;
    // Taken from the named constant, so a row without --fps follows the parser's default if that
    // changes.
    int fps = FLIGHT_DEFAULT_FPS;
    std::string output = {}; // checked when not empty
    // Compared in every row, so 0 is expected both without --at and for --at 0. The two are told
    // apart by motion, which is flight_still when --at was given and flight when it was not.
    std::uint32_t at_ms = 0;
    // Rows that make a GIF leave this at png, and the test compares it, so kind does not tell an
    // animation from a still: A.GIF is expected with png too. Code that picks an output format has
    // to look at motion first.
    ImageKind kind = ImageKind::png;
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows sit on the ends of the accepted ranges: 1 and 100 frames a second plus the special 0
// for a frame every move, --at from 0 to 0xFFFFFFFF = 4294967295, glide steps of -65535 and 65535,
// and 1 and 100000 frames. Just past several of these ends, bad_cases has the refusals, such as
// 101 frames a second, so a changed limit touches both tables.
const MotionCase motion_cases[] = {
    {"Flight",
     {"--flight", "f.txt", "-o", "a.gif"},
     SnapshotMotion::flight,
     "f.txt",
     0,
     0,
     0,
     1000,
     1000,
     1},
    {"FlightScaledUpperCaseGif",
     {"--scale", "3", "--flight", "my flight", "-o", "A.GIF"},
     SnapshotMotion::flight,
     "my flight",
     0,
     0,
     0,
     1000,
     1000,
     3},
    {"FlightAtOneFrameASecond",
     {"--flight", "f.txt", "--fps", "1", "-o", "a.gif"},
     SnapshotMotion::flight,
     "f.txt",
     0,
     0,
     0,
     1000,
     1000,
     1,
     1},
    {"FlightAtTheMostFramesASecond",
     {"--fps", "100", "--flight", "f.txt", "-o", "a.gif"},
     SnapshotMotion::flight,
     "f.txt",
     0,
     0,
     0,
     1000,
     1000,
     1,
     100},
    {"FlightMoveByMove",
     {"--flight", "f.txt", "--fps", "0", "-o", "a.gif"},
     SnapshotMotion::flight,
     "f.txt",
     0,
     0,
     0,
     1000,
     1000,
     1,
     0},
    {"FlightToStandardOutput",
     {"--flight", "f.txt", "-o", "-"},
     SnapshotMotion::flight,
     "f.txt",
     0,
     0,
     0,
     1000,
     1000,
     1,
     FLIGHT_DEFAULT_FPS,
     "-"},
    {"FlightFromStandardInput",
     {"--flight", "-", "-o", "a.gif"},
     SnapshotMotion::flight,
     "-",
     0,
     0,
     0,
     1000,
     1000,
     1},
    // One still of the flight, at both ends of what --at takes before the flight is read.
    {"FlightStillAtTheStart",
     {"--flight", "f.txt", "--at", "0", "-o", "a.ppm"},
     SnapshotMotion::flight_still,
     "f.txt",
     0,
     0,
     0,
     1000,
     1000,
     1,
     FLIGHT_DEFAULT_FPS,
     "a.ppm",
     0,
     ImageKind::ppm},
    {"FlightStillAtTheLatest",
     {"--at", "0xFFFFFFFF", "--scale", "2", "--flight", "-", "-o", "-"},
     SnapshotMotion::flight_still,
     "-",
     0,
     0,
     0,
     1000,
     1000,
     2,
     FLIGHT_DEFAULT_FPS,
     "-",
     4294967295u},
    {"GlideToStandardOutput",
     {"--glide", "1,1", "--frames", "5", "-o", "-"},
     SnapshotMotion::glide,
     "",
     1,
     1,
     5,
     1000,
     1000,
     1,
     FLIGHT_DEFAULT_FPS,
     "-"},
    {"GlideForward",
     {"--glide", "0,16", "--frames", "50", "-o", "g.gif"},
     SnapshotMotion::glide,
     "",
     0,
     16,
     50,
     1000,
     1000,
     1},
    {"GlideBothWaysFromACamera",
     {"--camera", "5,65535", "--glide", "-65535,65535", "--frames", "100000", "-o", "g.gif"},
     SnapshotMotion::glide,
     "",
     -65535,
     65535,
     100000,
     5,
     65535,
     1},
    {"GlideOneFrame",
     {"--glide", "-3,0", "--frames", "1", "-o", "g.gif"},
     SnapshotMotion::glide,
     "",
     -3,
     0,
     1,
     1000,
     1000,
     1},
};

class SnapshotOptionsMotion : public testing::TestWithParam<MotionCase> {};

TEST_P(SnapshotOptionsMotion, ParsesToTheAnimationItSpells) {
    const MotionCase& c = GetParam();
    SnapshotOptions options;
    std::string error;
    // An ASSERT, because after a refusal the fields would describe no request and the comparisons
    // below would only add noise. The parser's own message is printed to say why it refused.
    ASSERT_EQ(parse_snapshot_options(c.arguments, &options, &error), SnapshotRequest::run) << error;
    EXPECT_EQ(options.motion, c.motion);
    EXPECT_EQ(options.flight_path, c.flight_path);
    EXPECT_EQ(options.glide_dx, c.dx);
    EXPECT_EQ(options.glide_dy, c.dy);
    EXPECT_EQ(options.frames, c.frames);
    EXPECT_EQ(options.camera_x, c.camera_x);
    EXPECT_EQ(options.camera_y, c.camera_y);
    EXPECT_EQ(options.scale, c.scale);
    // Checked for glides as well: --fps is refused with --glide, so a glide row expects the
    // default to be still in place.
    EXPECT_EQ(options.fps, c.fps);
    // Only the stills and the rows that write to standard output name an output. In the other rows
    // the member is empty and the file name is not looked at here.
    if (!c.output.empty()) {
        EXPECT_EQ(options.output, c.output);
    }
    EXPECT_EQ(options.at_ms, c.at_ms);
    EXPECT_EQ(options.kind, c.kind);
}

// The row's name becomes part of the test's name, so GoogleTest needs it to be unique within the
// table and free of spaces and punctuation such as dashes.
INSTANTIATE_TEST_SUITE_P(Table, SnapshotOptionsMotion, testing::ValuesIn(motion_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares field by field, so a failure names the one field that differs. What expect() does not
// set is not looked at here; motion, frames and the flight path are covered by
// SnapshotOptionsMotion.
TEST_P(SnapshotOptionsGood, ParsesToTheRequestItSpells) {
    const GoodCase& c = GetParam();
    SnapshotOptions options;
    std::string error;
    ASSERT_EQ(parse_snapshot_options(c.arguments, &options, &error), SnapshotRequest::run) << error;
    EXPECT_EQ(options.tick, c.expected.tick);
    EXPECT_EQ(options.camera_x, c.expected.camera_x);
    EXPECT_EQ(options.camera_y, c.expected.camera_y);
    EXPECT_EQ(options.scale, c.expected.scale);
    EXPECT_EQ(options.subject, c.expected.subject);
    EXPECT_EQ(options.output, c.expected.output);
    EXPECT_EQ(options.kind, c.expected.kind);
    EXPECT_EQ(options.icon_size, c.expected.icon_size);
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotOptionsGood, testing::ValuesIn(good_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The heads from here on end in "got " and the row adds the refused value. A well-formed number
// that is merely out of range is echoed bare, as in 4294967296, while text that is not a number
// the option reads is put in quotes, as in '12abc'. A sign makes a tick unreadable, so -1 is
// quoted as well. The pairs of --camera and --glide are quoted even when both halves are numbers,
// as in '65536,0'.
const char* const TICK = "--tick must be 0..4294967295 (decimal or 0x hex), got ";
const char* const CAMERA = "--camera must be X,Y with each 0..65535, got ";
const char* const SCALE = "--scale must be 1..16, got ";
// Expected when -o is missing although other options were given; with no arguments at all the
// message points to --help instead. The row OutputWithoutValue spells the same list of forms after
// "-o needs a value:", so a new output format has to be added in both places.
const char* const OUTPUT_FORM =
    "-o FILE must be .png or .ppm for the view, .png or .pgm for a "
    "map, .gif for --flight or --glide, or - for standard output (PNG, or GIF for --flight or "
    "--glide)";
// Opens with its own "; " because it is appended directly to the quoted argument in the messages
// for an unknown option or a stray argument. A new option changes this line as well as the help.
const char* const USAGE =
    "; usage: mirn-snapshot [--tick N] [--camera X,Y] [--scale K | --icon SIZE] "
    "[--map NAME [--stretch] | --pass NAME | --palette | --sheet FIRST,COUNT [--columns C]] "
    "[--flight FILE [--fps F | --at MS] | --glide DX,DY --frames N] -o FILE";
const char* const ICON = "--icon must be 1..1024, got ";
const char* const GLIDE = "--glide must be DX,DY with each -65535..65535, got ";
const char* const FRAMES = "--frames must be 1..100000, got ";
// The range is 1..100 but 0 is accepted too, with a meaning of its own, so the refusals tried are
// 101, -1 and 12.5 and not 0.
const char* const FPS = "--fps must be 1..100 frames a second, or 0 for a frame every move, got ";

// Two C strings cannot be joined with +, so the first is made a std::string. The result owns its
// text, which is why the row that passes c_str() of a temporary is sound: the temporary lives
// until the end of the full expression, after the copy is made.
std::string cat(const char* a, const char* b) {
    return std::string(a) + b;
}

// The message is a std::string and not a pointer like the name, because many rows build theirs
// with cat() and the row has to own the result.
struct BadCaseText {
    const char* name;
    Arguments arguments;
    std::string message;
};

void PrintTo(const BadCaseText& c, std::ostream* os) {
    *os << c.name;
}

// Order matters when a command line has several faults. An option's own fault is reported before
// the rule that --help goes alone: --scale 0 --help names the scale, and --help --foo names --foo.
// Both spellings of -o count as one option, and the message uses the second spelling. The tick
// 184467440737095516160 is ten times 2 to the 64th, so a reader that wrapped at 64 bits would take
// it for 0 and accept it. A value of 100000 digits is cut to 39 and an ellipsis, and a control
// character is echoed as visible text.
const BadCaseText bad_cases[] = {
    {"NoArguments", {}, "missing -o FILE; mirn-snapshot --help lists the options"},
    // One value per option: a second never quietly replaces the first.
    {"ScaleTwice", {"--scale", "2", "-o", "a.png", "--scale", "3"}, "--scale is given twice"},
    {"OutputTwice", {"-o", "a.png", "-o", "b.ppm"}, "-o is given twice"},
    {"FpsTwice",
     {"--flight", "f.txt", "--fps", "10", "--fps", "0", "-o", "a.gif"},
     "--fps is given twice"},
    {"OutputTwiceSpelledTwoWays", {"-o", "a.png", "--output", "b.ppm"}, "--output is given twice"},
    {"TickTwiceSameValue", {"--tick", "5", "--tick", "5", "-o", "a.png"}, "--tick is given twice"},
    {"FlightTwice",
     {"--flight", "a.txt", "--flight", "b.txt", "-o", "a.gif"},
     "--flight is given twice"},
    {"NoOutput", {"--tick", "5", "--scale", "2"}, cat("missing -o FILE; ", OUTPUT_FORM)},
    {"UnknownOption", {"--frobnicate", "-o", "a.png"}, cat("unknown option '--frobnicate'", USAGE)},
    {"EqualsFormIsUnknown", {"--tick=5", "-o", "a.png"}, cat("unknown option '--tick=5'", USAGE)},
    {"StrayArgument", {"-o", "a.png", "b.png"}, cat("unexpected argument 'b.png'", USAGE)},
    {"LoneDash", {"-"}, cat("unexpected argument '-'", USAGE)},
    {"TickWithoutValue",
     {"-o", "a.png", "--tick"},
     "--tick needs a value: 0..4294967295 (decimal or 0x hex)"},
    {"OutputWithoutValue",
     {"-o"},
     "-o needs a value: .png or .ppm for the view, .png or .pgm for a map, .gif for --flight or "
     "--glide, or - for standard output (PNG, or GIF for --flight or --glide)"},
    {"TickEmpty", {"--tick", "", "-o", "a.png"}, cat(TICK, "''")},
    {"TickNegative", {"--tick", "-1", "-o", "a.png"}, cat(TICK, "'-1'")},
    {"TickPlusSign", {"--tick", "+1", "-o", "a.png"}, cat(TICK, "'+1'")},
    {"TickLeadingSpace", {"--tick", " 1", "-o", "a.png"}, cat(TICK, "' 1'")},
    {"TickTrailingJunk", {"--tick", "12abc", "-o", "a.png"}, cat(TICK, "'12abc'")},
    {"TickTrailingSpace", {"--tick", "1 ", "-o", "a.png"}, cat(TICK, "'1 '")},
    {"TickBareHexPrefix", {"--tick", "0x", "-o", "a.png"}, cat(TICK, "'0x'")},
    {"TickBadHexDigit", {"--tick", "0x1g", "-o", "a.png"}, cat(TICK, "'0x1g'")},
    {"TickHexInDecimal", {"--tick", "1f", "-o", "a.png"}, cat(TICK, "'1f'")},
    {"TickOnePastMax", {"--tick", "4294967296", "-o", "a.png"}, cat(TICK, "4294967296")},
    {"TickHexPastMax", {"--tick", "0x100000000", "-o", "a.png"}, cat(TICK, "0x100000000")},
    {"TickPast64Bits",
     {"--tick", "184467440737095516160", "-o", "a.png"},
     cat(TICK, "184467440737095516160")},
    {"CameraOneNumber", {"--camera", "1000", "-o", "a.png"}, cat(CAMERA, "'1000'")},
    {"CameraXPastMax", {"--camera", "65536,0", "-o", "a.png"}, cat(CAMERA, "'65536,0'")},
    {"CameraYPastMax", {"--camera", "0,65536", "-o", "a.png"}, cat(CAMERA, "'0,65536'")},
    {"CameraThreeNumbers", {"--camera", "1,2,3", "-o", "a.png"}, cat(CAMERA, "'1,2,3'")},
    {"CameraNoX", {"--camera", ",5", "-o", "a.png"}, cat(CAMERA, "',5'")},
    {"CameraNoY", {"--camera", "5,", "-o", "a.png"}, cat(CAMERA, "'5,'")},
    {"CameraNegative", {"--camera", "-1,5", "-o", "a.png"}, cat(CAMERA, "'-1,5'")},
    {"CameraSpace", {"--camera", "1, 5", "-o", "a.png"}, cat(CAMERA, "'1, 5'")},
    {"ScaleZero", {"--scale", "0", "-o", "a.png"}, cat(SCALE, "0")},
    {"ScalePastMax", {"--scale", "17", "-o", "a.png"}, cat(SCALE, "17")},
    {"ScaleHexPastMax", {"--scale", "0x11", "-o", "a.png"}, cat(SCALE, "0x11")},
    {"ScaleFraction", {"--scale", "2.5", "-o", "a.png"}, cat(SCALE, "'2.5'")},
    // An echoed value is one short line, whatever it holds.
    {"TickOfAHundredThousandDigits",
     {"--tick", std::string(100000, '9'), "-o", "a.png"},
     cat(TICK, (std::string(39, '9') + "\u2026").c_str())},
    {"OutputWithAControlCharacter",
     {"-o", "a\x1b[2Jb.jpg"},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "'a\\x1b[2Jb.jpg'"},
    {"MapUnknown",
     {"--map", "view", "-o", "a.png"},
     "--map must be one of height, smooth, shade, cloud, got 'view'"},
    {"MapWrongCase",
     {"--map", "Height", "-o", "a.png"},
     "--map must be one of height, smooth, shade, cloud, got 'Height'"},
    {"OutputUnknownExtension",
     {"-o", "a.jpg"},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "'a.jpg'"},
    {"OutputNoExtension",
     {"-o", "picture"},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "'picture'"},
    {"OutputEmpty",
     {"-o", ""},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "''"},
    {"OutputFolderNamedLikeImage",
     {"-o", "shots.png/"},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "'shots.png/'"},
    {"ViewAsGreyscale",
     {"-o", "a.pgm"},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "'a.pgm'"},
    {"MapAsColour",
     {"--map", "cloud", "-o", "a.ppm"},
     "-o FILE for a map must end in .png or .pgm (or be - for PNG on standard output), got "
     "'a.ppm'"},
    {"ErrorBeforeHelpWins", {"--scale", "0", "--help"}, cat(SCALE, "0")},
    // --help and --version go alone, like any options that do not go together.
    {"HelpWithOptions", {"--help", "-o", "a.png"}, "--help goes alone, without other arguments"},
    {"HelpThenAnUnknownOption", {"--help", "--foo"}, cat("unknown option '--foo'", USAGE)},
    {"HelpTwice", {"--help", "--help"}, "--help is given twice"},
    {"VersionAfterAnOption",
     {"--tick", "5", "--version"},
     "--version goes alone, without other arguments"},
    {"IconZero", {"--icon", "0", "-o", "a.png"}, cat(ICON, "0")},
    {"IconPastMax", {"--icon", "1025", "-o", "a.png"}, cat(ICON, "1025")},
    {"IconNotANumber", {"--icon", "48px", "-o", "a.png"}, cat(ICON, "'48px'")},
    {"IconWithoutValue", {"-o", "a.png", "--icon"}, "--icon needs a value: 1..1024"},
    {"IconScaled",
     {"--icon", "48", "--scale", "2", "-o", "a.png"},
     "--icon and --scale do not go together: the icon's size is its own"},
    {"IconOfAMap",
     {"--map", "shade", "--icon", "48", "-o", "a.png"},
     "--icon does not go with --map: an icon shows the view"},
    {"IconGlide",
     {"--icon", "48", "--glide", "1,1", "--frames", "2", "-o", "a.gif"},
     "--icon does not go with --flight or --glide: an icon is one still"},
    {"IconAsGreyscale",
     {"--icon", "48", "-o", "a.pgm"},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "'a.pgm'"},
    {"FlightEmpty",
     {"--flight", "", "-o", "a.gif"},
     "--flight needs the name of a flight file, got ''"},
    {"FlightWithoutValue", {"-o", "a.gif", "--flight"}, "--flight needs the name of a flight file"},
    {"GlideOneNumber", {"--glide", "16", "--frames", "2", "-o", "a.gif"}, cat(GLIDE, "'16'")},
    {"GlidePastRange",
     {"--glide", "0,65536", "--frames", "2", "-o", "a.gif"},
     cat(GLIDE, "'0,65536'")},
    {"GlidePlusSign", {"--glide", "+1,0", "--frames", "2", "-o", "a.gif"}, cat(GLIDE, "'+1,0'")},
    {"GlideHex", {"--glide", "0x10,0", "--frames", "2", "-o", "a.gif"}, cat(GLIDE, "'0x10,0'")},
    {"GlideMinusZero", {"--glide", "0,-0", "--frames", "2", "-o", "a.gif"}, cat(GLIDE, "'0,-0'")},
    {"FramesZero", {"--glide", "0,16", "--frames", "0", "-o", "a.gif"}, cat(FRAMES, "0")},
    {"FramesPastMax",
     {"--glide", "0,16", "--frames", "100001", "-o", "a.gif"},
     cat(FRAMES, "100001")},
    {"GlideWithoutFrames",
     {"--glide", "0,16", "-o", "a.gif"},
     "--glide needs --frames N; --frames must be 1..100000"},
    {"FramesWithoutGlide", {"--frames", "5", "-o", "a.gif"}, "--frames goes with --glide only"},
    {"FramesWithFlight",
     {"--flight", "f.txt", "--frames", "5", "-o", "a.gif"},
     "--frames goes with --glide only"},
    {"FlightAndGlide",
     {"--flight", "f.txt", "--glide", "1,1", "--frames", "5", "-o", "a.gif"},
     "--flight and --glide do not go together"},
    {"FlightWithTick",
     {"--tick", "3", "--flight", "f.txt", "-o", "a.gif"},
     "--tick does not go with --flight: the flight file names its world"},
    {"FlightWithCamera",
     {"--flight", "f.txt", "--camera", "1,2", "-o", "a.gif"},
     "--camera does not go with --flight: the flight file names where it starts"},
    {"GlideOfAMap",
     {"--map", "height", "--glide", "1,1", "--frames", "5", "-o", "a.gif"},
     "--map does not go with --flight or --glide: animations show the view"},
    {"FlightAsPng",
     {"--flight", "f.txt", "-o", "a.png"},
     "-o FILE for --flight or --glide must end in .gif (or be - for GIF on standard output), got "
     "'a.png'"},
    {"FpsPastMax", {"--flight", "f.txt", "--fps", "101", "-o", "a.gif"}, cat(FPS, "101")},
    {"FpsNegative", {"--flight", "f.txt", "--fps", "-1", "-o", "a.gif"}, cat(FPS, "'-1'")},
    {"FpsFraction", {"--flight", "f.txt", "--fps", "12.5", "-o", "a.gif"}, cat(FPS, "'12.5'")},
    {"FpsWithoutAValue",
     {"--flight", "f.txt", "-o", "a.gif", "--fps"},
     "--fps needs a value: 1..100 frames a second, or 0 for a frame every move"},
    {"FpsOfAGlide",
     {"--glide", "1,1", "--frames", "5", "--fps", "10", "-o", "a.gif"},
     "--fps goes with --flight only: a glide has 25 frames a second"},
    {"FpsOfAStill", {"--fps", "10", "-o", "a.png"}, "--fps goes with --flight only"},
    {"AtWithoutFlight", {"--at", "5", "-o", "a.png"}, "--at goes with --flight only"},
    {"AtOfAGlide",
     {"--glide", "1,1", "--frames", "5", "--at", "5", "-o", "a.png"},
     "--at goes with --flight only"},
    {"AtWithFps",
     {"--flight", "f.txt", "--fps", "10", "--at", "5", "-o", "a.png"},
     "--at and --fps do not go together: --at makes one still of the flight"},
    {"AtPastTheLatest",
     {"--flight", "f.txt", "--at", "4294967296", "-o", "a.png"},
     "--at must be 0..4294967295, got 4294967296"},
    {"AtNegative",
     {"--flight", "f.txt", "--at", "-1", "-o", "a.png"},
     "--at must be 0..4294967295, got '-1'"},
    {"AtAsGif",
     {"--flight", "f.txt", "--at", "5", "-o", "a.gif"},
     "-o FILE for --flight with --at must end in .png or .ppm: --at makes one still, got 'a.gif'"},
    {"AtAsGreyscale",
     {"--flight", "f.txt", "--at", "5", "-o", "a.pgm"},
     "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
     "'a.pgm'"},
    {"StillAsGif",
     {"--tick", "5", "-o", "a.gif"},
     "-o FILE ending in .gif is an animation: give --flight FILE or --glide DX,DY --frames N, got "
     "'a.gif'"},
};

class SnapshotOptionsBad : public testing::TestWithParam<BadCaseText> {};

// Only the result and the message are checked; what a refused parse leaves in options is not
// tested, so callers should not count on it.
TEST_P(SnapshotOptionsBad, RefusedWithOneLineNamingTheProblem) {
    const BadCaseText& c = GetParam();
    SnapshotOptions options;
    std::string error;
    // Stops here when a bad line is accepted, since there would be no refusal message to compare.
    ASSERT_EQ(parse_snapshot_options(c.arguments, &options, &error), SnapshotRequest::error);
    EXPECT_EQ(error, c.message);
    // Given the comparison above, this mainly guards the table itself: a row whose expected text
    // contained a line break would fail here even when the parser agreed with it.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotOptionsBad, testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader and the help come from one table: the table is sound, and --help lists each of its
// options.
TEST(SnapshotOptions, HelpListsEveryOptionOfItsTable) {
    // Both checks are EXPECTs, so a fault in the table does not keep the search for an option
    // missing from the help from running.
    EXPECT_EQ(option_table_fault(snapshot_option_table()), "");
    EXPECT_EQ(option_missing_from_help(snapshot_option_table(), snapshot_usage()), "")
        << snapshot_usage();
}

// Covers the accepted side of the rule that --help and --version go alone; bad_cases holds the
// refusals, such as --help with -o. No output is given here, so these requests must be answered
// without the complaint about a missing -o.
TEST(SnapshotOptions, HelpAndVersionAloneAreAnswered) {
    const struct {
        Arguments arguments;
        SnapshotRequest request;
    } cases[] = {
        {{"--help"}, SnapshotRequest::help},
        {{"--version"}, SnapshotRequest::version},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so nothing left by the first parse can affect the second.
        SnapshotOptions options;
        std::string error;
        // An EXPECT lets the second case run after the first fails. The arguments are printed
        // because the cases of this loop, unlike table rows, have no test name of their own.
        EXPECT_EQ(parse_snapshot_options(c.arguments, &options, &error), c.request)
            << testing::PrintToString(c.arguments);
    }
}

} // namespace
