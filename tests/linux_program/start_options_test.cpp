// The Linux program's command line: each accepted form gives the request it spells, each bad one
// one line naming it and the usage; and the real program, started without a display, refuses a
// bad command line with exit code 2 before it looks for one, and leaves no file behind.
#include "autopilot/autopilot.h"
#include "linux_program/start_options.h"
#include "tests/common/help_lists_table.h"
#include "tests/support/test_files.h"
#include "win32_layer/layer_control.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct GoodStart {
    const char* name;
    Arguments arguments;
    bool tick_given;
    std::uint32_t tick;
    const char* record_path;
    int scale;
    bool camera_given = false;
    std::int32_t camera_x = CAMERA_START;
    std::int32_t camera_y = CAMERA_START;
    const char* play_path = "";
    bool autopilot = false;
    int autopilot_rate = AUTOPILOT_DEFAULT_RATE;
};

void PrintTo(const GoodStart& c, std::ostream* os) {
    *os << c.name;
}

const GoodStart good_starts[] = {
    {"Nothing", {}, false, 0, "", 1},
    {"TickZero", {"--tick", "0"}, true, 0, "", 1},
    {"TickHighest", {"--tick", "4294967295"}, true, 4294967295u, "", 1},
    {"TickLeadingZero", {"--tick", "010"}, true, 10, "", 1},
    {"Record", {"--record", "f.txt"}, false, 0, "f.txt", 1},
    {"ScaleLowest", {"--scale", "1"}, false, 0, "", 1},
    {"ScaleHighest", {"--scale", "16"}, false, 0, "", 16},
    {"ScaleAutomatic", {"--scale", "auto"}, false, 0, "", WIN32_AUTOMATIC_SCALE},
    // --camera in the form mirn-snapshot --camera takes, its limits at both ends.
    {"CameraCorners", {"--camera", "0,65535"}, false, 0, "", 1, true, 0, 65535},
    {"CameraOtherCorners", {"--camera", "65535,0"}, false, 0, "", 1, true, 65535, 0},
    {"CameraInHex", {"--camera", "0x7d0,0xBB8"}, false, 0, "", 1, true, 2000, 3000},
    {"CameraAtTheDesignedStart", {"--camera", "1000,1000"}, false, 0, "", 1, true, 1000, 1000},
    {"Play", {"--play", "f.txt"}, false, 0, "", 1, false, CAMERA_START, CAMERA_START, "f.txt"},
    {"PlayAndRecord",
     {"--play", "f.txt", "--record", "g.txt", "--scale", "2"},
     false,
     0,
     "g.txt",
     2,
     false,
     CAMERA_START,
     CAMERA_START,
     "f.txt"},
    {"Autopilot", {"--autopilot"}, false, 0, "", 1, false, CAMERA_START, CAMERA_START, "", true},
    // --fps at both its limits, from the autopilot's own.
    {"AutopilotSlowest",
     {"--autopilot", "--fps", std::to_string(AUTOPILOT_MIN_RATE)},
     false,
     0,
     "",
     1,
     false,
     CAMERA_START,
     CAMERA_START,
     "",
     true,
     AUTOPILOT_MIN_RATE},
    {"AutopilotFastest",
     {"--fps", std::to_string(AUTOPILOT_MAX_RATE), "--autopilot", "--tick", "3", "--camera", "1,2"},
     true,
     3,
     "",
     1,
     true,
     1,
     2,
     "",
     true,
     AUTOPILOT_MAX_RATE},
    {"Everything",
     {"--scale", "3", "--record", "a b", "--camera", "5,6", "--tick", "77"},
     true,
     77,
     "a b",
     3,
     true,
     5,
     6},
};

class StartOptionsGood : public testing::TestWithParam<GoodStart> {};

TEST_P(StartOptionsGood, ParsesToTheRequestItSpells) {
    const GoodStart& c = GetParam();
    StartOptions options;
    std::string error;
    ASSERT_EQ(parse_start_options(c.arguments, &options, &error), StartRequest::run) << error;
    EXPECT_EQ(options.tick_given, c.tick_given);
    EXPECT_EQ(options.tick, c.tick);
    EXPECT_EQ(options.record_path, c.record_path);
    EXPECT_EQ(options.scale, c.scale);
    EXPECT_EQ(options.camera_given, c.camera_given);
    EXPECT_EQ(options.camera_x, c.camera_x);
    EXPECT_EQ(options.camera_y, c.camera_y);
    EXPECT_EQ(options.play_path, c.play_path);
    EXPECT_EQ(options.autopilot, c.autopilot);
    EXPECT_EQ(options.autopilot_rate, c.autopilot_rate);
}

INSTANTIATE_TEST_SUITE_P(Table, StartOptionsGood, testing::ValuesIn(good_starts),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string USAGE =
    "; usage: mirn [--tick N] [--camera X,Y] [--record FILE] [--scale N] [--play FILE] "
    "[--autopilot] [--fps N] [--window-id ID] [--help] [--version]";

struct BadStart {
    const char* name;
    Arguments arguments;
    std::string message;
};

void PrintTo(const BadStart& c, std::ostream* os) {
    *os << c.name;
}

const BadStart bad_starts[] = {
    {"UnknownOption", {"--fullscreen"}, "unknown option '--fullscreen'" + USAGE},
    {"EqualsForm", {"--tick=5"}, "unknown option '--tick=5'" + USAGE},
    {"StrayArgument", {"world"}, "unexpected argument 'world'" + USAGE},
    {"TickWithoutValue", {"--tick"}, "--tick needs a value: 0..4294967295" + USAGE},
    {"ScaleWithoutValue", {"--scale"}, "--scale needs a value: 1..16 or auto" + USAGE},
    // One value per option: a second never quietly replaces the first.
    {"TickTwice", {"--tick", "31337", "--tick", "5"}, "--tick is given twice" + USAGE},
    {"ScaleTwiceSameValue", {"--scale", "2", "--scale", "2"}, "--scale is given twice" + USAGE},
    {"RecordTwice", {"--record", "a", "--record", "b"}, "--record is given twice" + USAGE},
    {"TwiceApart", {"--tick", "1", "--scale", "2", "--tick", "1"}, "--tick is given twice" + USAGE},
    {"TickNotANumber", {"--tick", "ten"}, "--tick must be 0..4294967295, got 'ten'" + USAGE},
    {"TickHex", {"--tick", "0x10"}, "--tick must be 0..4294967295, got '0x10'" + USAGE},
    {"TickNegative", {"--tick", "-1"}, "--tick must be 0..4294967295, got '-1'" + USAGE},
    {"TickPast32Bits",
     {"--tick", "4294967296"},
     "--tick must be 0..4294967295, got '4294967296'" + USAGE},
    {"ScaleZero", {"--scale", "0"}, "--scale must be 1..16 or auto, got '0'" + USAGE},
    {"ScaleSeventeen", {"--scale", "17"}, "--scale must be 1..16 or auto, got '17'" + USAGE},
    {"ScaleAutomaticMisspelt",
     {"--scale", "Auto"},
     "--scale must be 1..16 or auto, got 'Auto'" + USAGE},
    {"ScaleFraction", {"--scale", "1.5"}, "--scale must be 1..16 or auto, got '1.5'" + USAGE},
    {"RecordWithoutValue", {"--record"}, "--record needs a file name" + USAGE},
    {"CameraXPastTheRange",
     {"--camera", "65536,0"},
     "--camera must be X,Y with each 0..65535, got '65536,0'" + USAGE},
    {"CameraYPastTheRange",
     {"--camera", "0,0x10000"},
     "--camera must be X,Y with each 0..65535, got '0,0x10000'" + USAGE},
    {"CameraOneNumber",
     {"--camera", "5"},
     "--camera must be X,Y with each 0..65535, got '5'" + USAGE},
    {"CameraNegative",
     {"--camera", "-1,5"},
     "--camera must be X,Y with each 0..65535, got '-1,5'" + USAGE},
    {"CameraWithoutValue", {"--camera"}, "--camera needs a value: X,Y with each 0..65535" + USAGE},
    {"CameraTwice", {"--camera", "1,2", "--camera", "1,2"}, "--camera is given twice" + USAGE},
    {"RecordEmpty", {"--record", ""}, "--record needs a file name, got ''" + USAGE},
    // The played flight and the autopilot: --fps just past its limits, and the options that do
    // not go together.
    {"FpsBelowTheSlowest",
     {"--autopilot", "--fps", std::to_string(AUTOPILOT_MIN_RATE - 1)},
     "--fps must be 8..100, got '7'" + USAGE},
    {"FpsAboveTheFastest",
     {"--autopilot", "--fps", std::to_string(AUTOPILOT_MAX_RATE + 1)},
     "--fps must be 8..100, got '101'" + USAGE},
    {"FpsWithoutValue", {"--autopilot", "--fps"}, "--fps needs a value: 8..100" + USAGE},
    {"FpsWithoutTheAutopilot", {"--fps", "25"}, "--fps goes with --autopilot only" + USAGE},
    {"FpsWithAPlayedFlight",
     {"--play", "f.txt", "--fps", "25"},
     "--fps goes with --autopilot only" + USAGE},
    {"PlayEmpty", {"--play", ""}, "--play needs the name of a flight file, got ''" + USAGE},
    {"PlayWithoutValue", {"--play"}, "--play needs the name of a flight file" + USAGE},
    {"PlayWithATick",
     {"--play", "f.txt", "--tick", "5"},
     "--tick does not go with --play: the flight file names its world" + USAGE},
    {"PlayWithACamera",
     {"--camera", "1,2", "--play", "f.txt"},
     "--camera does not go with --play: the flight file names where it starts" + USAGE},
    {"PlayWithTheAutopilot",
     {"--play", "f.txt", "--autopilot"},
     "--play and --autopilot do not go together" + USAGE},
    {"AutopilotTwice", {"--autopilot", "--autopilot"}, "--autopilot is given twice" + USAGE},
    // A window's id: none is 0, and X's ids are 32 bits.
    {"WindowIdZero",
     {"--autopilot", "--window-id", "0"},
     "--window-id must be 1..4294967295, got '0'" + USAGE},
    {"WindowIdPast32Bits",
     {"--autopilot", "--window-id", "0x100000000"},
     "--window-id must be 1..4294967295, got '0x100000000'" + USAGE},
    {"WindowIdWithoutTheAutopilot",
     {"--window-id", "0x200002"},
     "--window-id goes with --autopilot only" + USAGE},
    // An echoed value is one short line, whatever it holds.
    {"ValueWithANewline", {"--tick", "1\n2"}, "--tick must be 0..4294967295, got '1\\n2'" + USAGE},
    {"ValueOfAHundredThousandDigits",
     {"--scale", std::string(100000, '9')},
     "--scale must be 1..16 or auto, got '" + std::string(39, '9') + "\u2026'" + USAGE},
    {"ErrorBeforeHelpWins",
     {"--scale", "0", "--help"},
     "--scale must be 1..16 or auto, got '0'" + USAGE},
    // --help and --version go alone, like any options that do not go together.
    {"HelpWithAnOption",
     {"--tick", "5", "--help"},
     "--help goes alone, without other arguments" + USAGE},
    {"HelpThenAnUnknownOption", {"--help", "--foo"}, "unknown option '--foo'" + USAGE},
    {"HelpTwice", {"--help", "--help"}, "--help is given twice" + USAGE},
    {"VersionAndHelp",
     {"--version", "--help"},
     "--version goes alone, without other arguments" + USAGE},
};

class StartOptionsBad : public testing::TestWithParam<BadStart> {};

TEST_P(StartOptionsBad, RefusedWithOneLineNamingItAndTheUsage) {
    const BadStart& c = GetParam();
    StartOptions options;
    std::string error;
    ASSERT_EQ(parse_start_options(c.arguments, &options, &error), StartRequest::error);
    EXPECT_EQ(error, c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, StartOptionsBad, testing::ValuesIn(bad_starts),
                         [](const auto& info) { return std::string(info.param.name); });

// The place named at the end is the command that returns there, in the form --camera takes.
TEST(StartOptions, ThePlaceLeftIsNamedAsTheCommandThatReturnsThere) {
    EXPECT_EQ(place_line(31337, 2010, 995),
              "left world of tick 31337 at camera 2010,995 - mirn --tick 31337 --camera 2010,995 "
              "returns there");
    EXPECT_EQ(place_line(4294967295u, 65535, 0),
              "left world of tick 4294967295 at camera 65535,0 - mirn --tick 4294967295 --camera "
              "65535,0 returns there");
    for (const auto& [x, y] : {std::pair{0, 65535}, std::pair{65535, 0}, std::pair{7, 8}}) {
        const std::string line = place_line(1, x, y);
        const std::string command = line.substr(line.find("mirn --tick"));
        Arguments arguments;
        std::istringstream words(command.substr(5, command.size() - 5 - 14));
        for (std::string word; words >> word;) {
            arguments.push_back(word);
        }
        StartOptions options;
        std::string error;
        ASSERT_EQ(parse_start_options(arguments, &options, &error), StartRequest::run) << error;
        EXPECT_EQ(options.camera_x, x) << line;
        EXPECT_EQ(options.camera_y, y) << line;
    }
}

// The help names what an installed program can point to (its manual page), not a file of the
// source tree, and says no more than the program does.
TEST(StartOptions, HelpNamesTheManualPageNotASourcePath) {
    const std::string help = start_usage();
    EXPECT_NE(help.find("mirn(6)"), std::string::npos) << help;
    EXPECT_EQ(help.find("docs/"), std::string::npos) << help;
    EXPECT_EQ(help.find(".md"), std::string::npos) << help;
}

// The reader and the help come from one table: the table is sound, and --help lists each of its
// options.
TEST(StartOptions, HelpListsEveryOptionOfItsTable) {
    EXPECT_EQ(option_table_fault(start_option_table()), "");
    EXPECT_EQ(option_missing_from_help(start_option_table(), start_usage()), "") << start_usage();
}

TEST(StartOptions, HelpAndVersionAloneAreAnswered) {
    const struct {
        Arguments arguments;
        StartRequest request;
    } cases[] = {{{"--help"}, StartRequest::help}, {{"--version"}, StartRequest::version}};
    for (const auto& c : cases) {
        StartOptions options;
        std::string error;
        EXPECT_EQ(parse_start_options(c.arguments, &options, &error), c.request)
            << testing::PrintToString(c.arguments);
    }
}

// A window's id at its limits, in both forms; and the screensaver's variable, taken only for the
// autopilot and only without --window-id, refused in one line naming it when it names no window.
TEST(StartOptions, TheWindowToFlyInComesFromTheOptionOrTheScreensaver) {
    const struct {
        Arguments arguments;
        const char* variable; // null: unset
        bool taken;
        std::uint64_t window_id;
        const char* error;
    } cases[] = {
        {{"--autopilot", "--window-id", "1"}, nullptr, true, 1, ""},
        {{"--autopilot", "--window-id", "0xFFFFFFFF"}, nullptr, true, 0xFFFFFFFFu, ""},
        {{"--autopilot", "--window-id", "4294967295"}, nullptr, true, 0xFFFFFFFFu, ""},
        {{"--autopilot"}, "0x3a00007", true, 0x3a00007, ""},
        {{"--autopilot"}, "1", true, 1, ""},
        {{"--autopilot"}, "4294967295", true, 0xFFFFFFFFu, ""},
        {{"--autopilot"}, "", true, 0, ""},
        {{"--autopilot"}, nullptr, true, 0, ""},
        {{"--autopilot", "--window-id", "0x10"}, "0x3a00007", true, 0x10, ""},
        {{}, "0x3a00007", true, 0, ""}, // without the autopilot, no screensaver's window
        {{"--tick", "1"}, "junk", true, 0, ""},
        {{"--autopilot"},
         "0",
         false,
         0,
         "XSCREENSAVER_WINDOW must be a window's id, 1..4294967295 or 0x hexadecimal, got '0'"},
        {{"--autopilot"},
         "0x100000000",
         false,
         0,
         "XSCREENSAVER_WINDOW must be a window's id, 1..4294967295 or 0x hexadecimal, got "
         "'0x100000000'"},
        {{"--autopilot"},
         "window",
         false,
         0,
         "XSCREENSAVER_WINDOW must be a window's id, 1..4294967295 or 0x hexadecimal, got "
         "'window'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " " +
                     (c.variable != nullptr ? c.variable : "(unset)"));
        StartOptions options;
        std::string error;
        ASSERT_EQ(parse_start_options(c.arguments, &options, &error), StartRequest::run) << error;
        EXPECT_EQ(take_screensaver_window(c.variable, &options, &error), c.taken);
        EXPECT_EQ(options.window_id, c.window_id);
        if (!c.taken) {
            EXPECT_EQ(error, c.error);
        }
    }
}

// ---- The real program, without a display ------------------------------------------------

struct ProgramRun {
    const char* name;
    Arguments arguments; // "@/" starts a path inside the scratch folder
    int exit_code;
    const char* out_start;   // what standard output starts with
    const char* err;         // part of the one line on standard error; "" for none
    bool with_usage = false; // the line ends with the usage (a bad option or value only)
};

void PrintTo(const ProgramRun& c, std::ostream* os) {
    *os << c.name;
}

const ProgramRun program_runs[] = {
    {"Help",
     {"--help"},
     0,
     "usage: mirn [--tick N] [--camera X,Y] [--record FILE] [--scale N]",
     ""},
    {"Version",
     {"--version"},
     0,
     "mirn " MIRN_VERSION "\n" MIRN_COPYRIGHT "\nReleased under the " MIRN_LICENSE
     " licence, with no warranty.\n",
     ""},
    {"HelpWithAnOption", {"--help", "--tick", "1"}, 2, "", "mirn: --help goes alone", true},
    {"UnknownOption",
     {"--fast"},
     2,
     "",
     "mirn: unknown option '--fast'; usage: mirn [--tick N]",
     true},
    {"BadTick", {"--tick", "1e3"}, 2, "", "mirn: --tick must be 0..4294967295, got '1e3'", true},
    {"BadScale", {"--scale", "17"}, 2, "", "mirn: --scale must be 1..16 or auto, got '17'", true},
    {"GivenTwice", {"--tick", "31337", "--tick", "5"}, 2, "", "mirn: --tick is given twice", true},
    {"ValueWithANewline", {"--record", "@/", "--tick", "\n"}, 2, "", "got '\\n'; usage", true},
    {"RecordIntoAMissingFolder", {"--record", "@/missing/f.txt"}, 2, "", "/missing/f.txt: No such"},
    {"RecordOntoAFolder", {"--record", "@/"}, 2, "", ": Is a directory"},
    {"RecordIntoAFolderWithALineBreak",
     {"--record", "@/a\nb/f.txt"},
     2,
     "",
     "/a\\nb/f.txt: No such file or directory"},
    // Sound options reach the display, which is not there: a failed start-up, nothing left.
    {"RecordWithoutADisplay",
     {"--tick", "5", "--record", "@/f.txt"},
     1,
     "",
     "mirn: cannot open a display: "},
    {"ScaleWithoutADisplay", {"--scale", "2"}, 1, "", "mirn: cannot open a display: "},
    // A flight that cannot be played is refused before any display is looked for.
    {"PlayAMissingFile", {"--play", "@/none.txt"}, 2, "", "mirn: cannot read "},
    {"PlayAnEmptyFile", {"--play", "/dev/null"}, 2, "", "mirn: /dev/null: line 1: "},
    {"AutopilotWithoutADisplay", {"--autopilot"}, 1, "", "mirn: cannot open a display: "},
    {"AWindowWithoutADisplay",
     {"--autopilot", "--window-id", "0x200002"},
     1,
     "",
     "mirn: cannot open a display: "},
};

// A display named in the environment that cannot be opened is named in the line.
TEST(StartOptionsProgram, ADisplayThatCannotBeOpenedIsNamed) {
    const struct {
        std::vector<std::string> environment;
        const char* line;
    } cases[] = {
        {{"DISPLAY=:999999"}, "mirn: cannot open a display: DISPLAY=:999999: "},
        {{"DISPLAY=:999999", "WAYLAND_DISPLAY=mirn-test-no-such-wayland"},
         "mirn: cannot open a display: DISPLAY=:999999: "},
        {{"SDL_VIDEODRIVER=mirn-test-no-such-driver"},
         "mirn: cannot open a display: SDL_VIDEODRIVER=mirn-test-no-such-driver: "},
    };
    for (const auto& c : cases) {
        ScratchFolder capture;
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=0",
                                                "XDG_RUNTIME_DIR=" + capture.path};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        const ToolRun run = run_program(MIRN_PROGRAM, {}, capture.path, "", &environment);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        if (c.environment.size() == 2) {
            EXPECT_NE(run.err.find("; WAYLAND_DISPLAY=mirn-test-no-such-wayland: "),
                      std::string::npos)
                << run.err;
        }
    }
}

class StartOptionsProgram : public testing::TestWithParam<ProgramRun> {};

TEST_P(StartOptionsProgram, ExitsWithItsCodeAndOneLineAndLeavesNoFile) {
    const ProgramRun& c = GetParam();
    ScratchFolder folder;
    ScratchFolder capture;
    const Arguments arguments = resolve_arguments(c.arguments, folder);
    // No DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER: any attempt to open a display fails.
    const std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                                  "ASAN_OPTIONS=detect_leaks=0"};
    const ToolRun run = run_program(MIRN_PROGRAM, arguments, capture.path, "", &environment);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.out.rfind(c.out_start, 0), 0u) << run.out;
    if (c.err[0] == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err; // exactly one line
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.err.find("; usage: mirn ") != std::string::npos, c.with_usage) << run.err;
    EXPECT_TRUE(folder.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, StartOptionsProgram, testing::ValuesIn(program_runs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- On a terminal ----------------------------------------------------------------------

struct TerminalRun {
    int terminal; // the child's standard error
    const char* const* argv;
};

int run_with_terminal_stderr(void* context) {
    const auto* run = static_cast<const TerminalRun*>(context);
    dup2(run->terminal, STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    char path[] = "PATH=/usr/bin:/bin";
    char asan[] = "ASAN_OPTIONS=detect_leaks=0";
    char* environment[] = {path, asan, nullptr};
    execve(run->argv[0], const_cast<char* const*>(run->argv), environment);
    return 127;
}

// What the program writes on a terminal standing for its standard error, until it ends.
std::string terminal_stderr(const std::vector<const char*>& arguments) {
    int terminal_side = -1;
    int program_side = -1;
    if (openpty(&terminal_side, &program_side, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return "";
    }
    std::vector<const char*> argv = {MIRN_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr);
    TerminalRun run{program_side, argv.data()};
    std::string error;
    const pid_t child = start_worker(run_with_terminal_stderr, &run, &error);
    close(program_side);
    EXPECT_GT(child, 0) << error;
    std::string text;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    char buffer[512];
    while (wait_readable(terminal_side, deadline)) {
        const ssize_t got = read(terminal_side, buffer, sizeof buffer);
        if (got <= 0) {
            break; // the program's side is closed: it has ended
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(terminal_side);
    int status = 0;
    EXPECT_TRUE(wait_child(child, deadline, &status));
    // The terminal turns each newline into a carriage return and a newline.
    std::string lines;
    for (const char character : text) {
        if (character != '\r') {
            lines += character;
        }
    }
    return lines;
}

// On a terminal the program first says which world it grows and how to find it again; on
// anything else it says nothing of it (the table above: one line, the display's).
TEST(StartOptionsProgram, OnATerminalTheWorldIsNamedFirst) {
    const std::string text = terminal_stderr({"--tick", "1724131"});
    EXPECT_EQ(text.rfind("mirn: world of tick 1724131 - mirn --tick 1724131 returns to it\n"
                         "mirn: cannot open a display",
                         0),
              0u)
        << text;
    // A run that never showed a view left no place to name.
    EXPECT_EQ(text.find("left world"), std::string::npos) << text;
    const std::string from_the_clock = terminal_stderr({});
    EXPECT_EQ(from_the_clock.rfind("mirn: world of tick ", 0), 0u) << from_the_clock;
    EXPECT_EQ(terminal_stderr({"--help"}), "");
}

} // namespace
