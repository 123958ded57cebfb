// Recording flights: the real WinMain over the headless display with the start-up's options, at
// known times. The file holds the world, the screen and every move the window steered by, so the
// recorded moves, replayed, give exactly the camera the run ended with; it appears only at the
// end, in one piece, and a path that cannot be written is refused before the run; a name that
// leads to a link, a device or a pipe is written through it.
#include "flight/flight_file.h"
#include "linux_program/flight_recorder.h"
#include "linux_program/start_options.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/test_files.h"
#include "tests/support/write_targets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One batch of input and the clock's reading when it arrives.
struct TimedBatch {
    std::uint64_t ms;
    std::vector<DisplayEvent> events;
};

struct TimedScript {
    std::vector<TimedBatch> batches;
    std::size_t next = 0;
    std::function<void()> while_running; // called as the last batch is handed over
};

TimedScript timed(std::vector<TimedBatch> batches) {
    TimedScript script;
    script.batches = std::move(batches);
    return script;
}

int timed_source(DisplayEvent* batch, int capacity, void* context) {
    auto* script = static_cast<TimedScript*>(context);
    if (script->next == script->batches.size()) {
        return 0;
    }
    const TimedBatch& timed = script->batches[script->next++];
    win32_fix_clock(timed.ms);
    if (script->next == script->batches.size() && script->while_running) {
        script->while_running();
    }
    int count = 0;
    for (const DisplayEvent& event : timed.events) {
        if (count < capacity) {
            batch[count++] = event;
        }
    }
    return count;
}

StartOptions recording_options(const std::string& path, int scale = 1) {
    StartOptions options;
    options.tick_given = true;
    options.tick = TEST_TICK;
    options.record_path = path;
    options.scale = scale;
    return options;
}

// A recorded run from start-up (clock at 0) to the end of the script, then the program's end at
// end_ms; returns the exit code the start-up code gives and its line.
struct RecordedRun {
    int exit_code = -1;
    std::string line;
};

RecordedRun record_run(const StartOptions& options, int display_width, int display_height,
                       TimedScript* script, std::uint64_t end_ms, std::uint64_t start_ms = 0) {
    reset_shell_run(display_width, display_height);
    win32_fix_clock(start_ms);
    std::string error;
    EXPECT_TRUE(apply_start_options(options, &error)) << error;
    headless_set_source(timed_source, script);
    const int result = run_winmain();
    win32_fix_clock(end_ms);
    RecordedRun run;
    run.exit_code = finish_start_options(options, result, &run.line);
    return run;
}

struct RecordCase {
    const char* name;
    int display_width;
    int display_height;
    int scale;
    std::vector<TimedBatch> batches;
    int exit_code;
    std::vector<FlightMove> moves;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<DisplayEvent> Q = {key_down_event('q'), key_up_event('q')};

const RecordCase record_cases[] = {
    {"MovesWithTheirTimes",
     640,
     480,
     1,
     {{100, {motion_event(210, 195)}}, {250, {motion_event(190, 220)}}, {400, Q}},
     0,
     {FlightMove{10, -5, 100}, FlightMove{-10, 20, 250}}},
    {"PendingMotionIsOneMove",
     640,
     480,
     1,
     {{30, {motion_event(210, 195), motion_event(220, 190), motion_event(230, 185)}}, {40, Q}},
     0,
     {FlightMove{30, -15, 30}}},
    {"AMoveHomeIsNoMove", 640, 480, 1, {{30, {motion_event(200, 200)}}, {40, Q}}, 0, {}},
    // Left of and above the screen: the offsets are the true, negative ones.
    {"PositionsOffTheScreen",
     640,
     480,
     1,
     {{5, {motion_event(-5, 300)}}, {6, {motion_event(200, -1)}}, {7, Q}},
     0,
     {FlightMove{-205, 100, 5}, FlightMove{0, -201, 6}}},
    // On a screen 200 rows high the pointer cannot reach CURSOR_HOME: every return home stops on
    // row 199 and the window steers by it, at start-up and after each move.
    {"HomeOutOfReach",
     300,
     200,
     1,
     {{50, {motion_event(210, 195)}}, {60, Q}},
     0,
     {FlightMove{0, -1, 0}, FlightMove{10, -5, 50}, FlightMove{0, -1, 50}}},
    // At scale 2 the screen is 320 x 240 and steering is in its pixels: display (421, 391) is
    // screen (210, 195); display (401, 401) is still screen (200, 200), no move at all.
    {"ScreenPixelsAtScaleTwo",
     640,
     480,
     2,
     {{20, {motion_event(401, 401)}}, {30, {motion_event(421, 391)}}, {40, Q}},
     0,
     {FlightMove{10, -5, 30}}},
    // Left of the screen at scale 2: display column -1 lies in screen column -1, not 0.
    {"OffTheScreenAtScaleTwo",
     640,
     480,
     2,
     {{20, {motion_event(-1, 401)}}, {30, Q}},
     0,
     {FlightMove{-201, 0, 20}}},
    {"WindowClosed",
     640,
     480,
     1,
     {{70, {motion_event(201, 200)}}, {80, {close_event()}}},
     0,
     {FlightMove{1, 0, 70}}},
    {"InputEnded",
     640,
     480,
     1,
     {{70, {motion_event(200, 201)}}},
     QUIT_INPUT_ENDED,
     {FlightMove{0, 1, 70}}},
};

class ShellFlightRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(ShellFlightRecord, FileHoldsTheWorldTheScreenAndEveryMoveSteered) {
    const RecordCase& c = GetParam();
    ScratchFolder folder;
    TimedScript script = timed(c.batches);
    const RecordedRun run = record_run(recording_options(folder / "flight.txt", c.scale),
                                       c.display_width, c.display_height, &script, 900);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.line, "");
    const std::int32_t camera_x = world_state.camera_x;
    const std::int32_t camera_y = world_state.camera_y;

    EXPECT_EQ(folder.entries(), std::set<std::string>{"flight.txt"});
    Flight flight;
    std::string error;
    ASSERT_TRUE(read_flight_file(folder / "flight.txt", &flight, &error)) << error;
    EXPECT_EQ(flight.header.tick, TEST_TICK);
    EXPECT_EQ(flight.header.screen_width, c.display_width / c.scale);
    EXPECT_EQ(flight.header.screen_height, c.display_height / c.scale);
    EXPECT_EQ(flight.header.scale, c.scale);
    ASSERT_EQ(flight.moves.size(), c.moves.size());
    std::int32_t replay_x = CAMERA_START;
    std::int32_t replay_y = CAMERA_START;
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
        EXPECT_EQ(flight.moves[i].dx, c.moves[i].dx) << "move " << i;
        EXPECT_EQ(flight.moves[i].dy, c.moves[i].dy) << "move " << i;
        EXPECT_EQ(flight.moves[i].ms, c.moves[i].ms) << "move " << i;
        steer_by_move(&replay_x, &replay_y, flight.moves[i]);
    }
    EXPECT_EQ(flight.end_ms, 900u);
    EXPECT_EQ(replay_x, camera_x);
    EXPECT_EQ(replay_y, camera_y);
}

INSTANTIATE_TEST_SUITE_P(Table, ShellFlightRecord, testing::ValuesIn(record_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShellFlight, TheFileAppearsWholeOnlyWhenTheProgramEnds) {
    ScratchFolder folder;
    const std::string path = folder / "flight.txt";
    write_file(path, "an earlier flight");
    bool checked = false;
    TimedScript script = timed({{10, {motion_event(210, 195)}}, {20, Q}});
    script.while_running = [&] {
        // Mid-flight: the old file stands and the new flight is one temporary file beside it.
        EXPECT_EQ(read_file(path), "an earlier flight");
        const std::set<std::string> entries = folder.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries.begin()->rfind(".flight.txt.", 0), 0u) << *entries.begin();
        checked = true;
    };
    const RecordedRun run = record_run(recording_options(path), 640, 480, &script, 30);
    EXPECT_TRUE(checked);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"flight.txt"});
    EXPECT_EQ(read_file(path), "mirn-flight 1\ntick 9320\nscreen 640 480\nscale 1\n"
                               "move 10 -5 10\nend 30\n");
}

// --camera X,Y starts the eye there, and a flight recorded from there names it, so that replayed
// it starts where it was flown; the file of a flight from the designed start has no such line.
TEST(ShellFlight, ACameraGivenIsWhereTheViewAndTheFlightStart) {
    const struct {
        bool camera_given;
        std::int32_t x, y;
        const char* camera_line;
    } cases[] = {
        {true, 2000, 3000, "camera 2000 3000\n"},
        {true, 0, 65535, "camera 0 65535\n"},
        {true, CAMERA_START, CAMERA_START, "camera 1000 1000\n"},
        {false, CAMERA_START, CAMERA_START, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera_line);
        // The first view alone, then a flight of one move.
        StartOptions options;
        options.tick_given = true;
        options.tick = TEST_TICK;
        options.camera_given = c.camera_given;
        options.camera_x = c.x;
        options.camera_y = c.y;
        TimedScript first = timed({{20, Q}});
        reset_shell_run(640, 480);
        std::string error;
        ASSERT_TRUE(apply_start_options(options, &error)) << error;
        headless_set_source(timed_source, &first);
        EXPECT_EQ(run_winmain(), 0);
        EXPECT_EQ(compare_screen(reference_view(c.x, c.y), 192, 140).x, -1);

        ScratchFolder folder;
        options.record_path = folder / "flight.txt";
        TimedScript script = timed({{10, {motion_event(210, 195)}}, {20, Q}});
        const RecordedRun run = record_run(options, 640, 480, &script, 30);
        EXPECT_EQ(run.exit_code, 0) << run.line;
        const std::int32_t end_x = (c.x + 10) & CAMERA_MASK;
        const std::int32_t end_y = (c.y + 5) & CAMERA_MASK;
        EXPECT_EQ(world_state.camera_x, end_x);
        EXPECT_EQ(world_state.camera_y, end_y);
        EXPECT_EQ(compare_screen(reference_view(end_x, end_y), 192, 140).x, -1);
        EXPECT_EQ(read_file(folder / "flight.txt"),
                  std::string("mirn-flight 1\ntick 9320\nscreen 640 480\nscale 1\n") +
                      c.camera_line + "move 10 -5 10\nend 30\n");
    }
}

// At --scale auto the flight records the scale its screen was made at, the one the layer chose
// for the display at start-up, also when a change of the display's size made it choose another.
TEST(ShellFlight, AnAutomaticScaleRecordsTheScaleItStartedWith) {
    const struct {
        int width, height;
        std::vector<TimedBatch> batches;
        const char* header;
    } cases[] = {
        {640, 480, {{20, Q}}, "screen 320 240\nscale 2\n"},
        {1920, 1080, {{20, Q}}, "screen 384 216\nscale 5\n"},
        {3840, 2160, {{20, Q}}, "screen 384 216\nscale 10\n"},
        {1920, 1080, {{10, {resize_event(640, 480)}}, {20, Q}}, "screen 384 216\nscale 5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ScratchFolder folder;
        TimedScript script = timed(c.batches);
        const RecordedRun run =
            record_run(recording_options(folder / "flight.txt", WIN32_AUTOMATIC_SCALE), c.width,
                       c.height, &script, 30);
        EXPECT_EQ(run.exit_code, 0) << run.line;
        EXPECT_EQ(read_file(folder / "flight.txt"),
                  std::string("mirn-flight 1\ntick 9320\n") + c.header + "end 30\n");
    }
}

TEST(ShellFlight, AFailedStartUpLeavesNothing) {
    ScratchFolder folder;
    TimedScript script = timed({{10, {motion_event(210, 195)}}});
    reset_shell_run(640, 480);
    const StartOptions options = recording_options(folder / "flight.txt");
    std::string error;
    ASSERT_TRUE(apply_start_options(options, &error)) << error;
    win32_inject_fault(Win32Fault::create_window);
    const int result = run_winmain();
    std::string line;
    EXPECT_EQ(finish_start_options(options, result, &line), 1);
    EXPECT_EQ(line, "");
    EXPECT_TRUE(folder.entries().empty());
}

TEST(ShellFlight, AFlightThatCannotBePutInPlaceIsReported) {
    ScratchFolder folder;
    const std::string path = folder / "flight.txt";
    TimedScript script = timed({{10, {motion_event(210, 195)}}, {20, Q}});
    // A folder takes the file's name while the program runs.
    script.while_running = [&] { std::filesystem::create_directory(path); };
    const RecordedRun run = record_run(recording_options(path), 640, 480, &script, 30);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.line, "cannot write " + path + ": Is a directory");
    EXPECT_EQ(folder.entries(), std::set<std::string>{"flight.txt"}); // the folder, no temporary
}

// A named pipe whose reader goes away while the program runs: the flight cannot be written at the
// end, which is said in one line with exit code 2, as for a FILE refused at start-up.
TEST(ShellFlight, APipeWhoseReaderWentAwayIsAFailedWrite) {
    ScratchFolder folder;
    const std::string path = folder / "flight.fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    TimedScript script = timed({{10, {motion_event(210, 195)}}, {20, Q}});
    script.while_running = [&] {
        close(reader);
        reader = -1;
    };
    const RecordedRun run = record_run(recording_options(path), 640, 480, &script, 30);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.line, "cannot write " + path + ": Broken pipe");
    EXPECT_EQ(folder.entries(), std::set<std::string>{"flight.fifo"});
    if (reader >= 0) {
        close(reader);
    }
}

TEST(ShellFlight, APathThatCannotBeWrittenIsRefusedAtStartUp) {
    const struct {
        const char* name;
        const char* path; // inside the scratch folder, which holds a file "plain"
        const char* reason;
    } cases[] = {
        {"MissingFolder", "missing/flight.txt", "No such file or directory"},
        {"FolderInTheWay", "plain/flight.txt", "Not a directory"},
        {"NamesAFolder", ".", "Is a directory"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        write_file(folder / "plain", "");
        reset_shell_run(640, 480);
        std::string error;
        EXPECT_FALSE(apply_start_options(recording_options(folder / c.path), &error)) << c.name;
        EXPECT_EQ(error, "cannot write " + (folder / c.path) + ": " + c.reason) << c.name;
        EXPECT_EQ(folder.entries(), std::set<std::string>{"plain"}) << c.name;
        EXPECT_EQ(std::string(flight_recording_temporary()), "") << c.name;
    }
}

TEST(ShellFlight, WithoutATickTheClocksWorldIsKeptAndRecorded) {
    ScratchFolder folder;
    TimedScript script = timed({{10, Q}});
    StartOptions options = recording_options(folder / "flight.txt");
    options.tick_given = false;
    reset_shell_run(640, 480);
    win32_fix_tick_count(0x13579BDF); // the clock's count at start-up
    std::string error;
    ASSERT_TRUE(apply_start_options(options, &error)) << error;
    headless_set_source(timed_source, &script);
    std::string line;
    EXPECT_EQ(finish_start_options(options, run_winmain(), &line), 0);
    Flight flight;
    ASSERT_TRUE(read_flight_file(folder / "flight.txt", &flight, &error)) << error;
    EXPECT_EQ(flight.header.tick, 0x13579BDFu);
    const WorldState run = world_state;
    reset_world_state();
    build_world(0x13579BDF);
    EXPECT_EQ(std::memcmp(run.smooth_map, world_state.smooth_map, MAP_SAMPLES), 0);
}

// --record over whatever the name leads to (each kind of tests/support/write_targets.h): the
// flight written through, or refused in one line, at start-up when the target says so at once
// (exit code 2 from the program) or at the end when the bytes cannot be written (a flight not
// kept: exit code 2 as well, the same FILE that cannot be written).
class ShellFlightTarget : public testing::TestWithParam<WriteTarget> {};

TEST_P(ShellFlightTarget, IsWrittenThroughOrRefusedInOneLine) {
    const WriteTarget& kind = GetParam();
    ScratchFolder folder;
    TargetState state;
    const std::string target = kind.make(folder, "flight.txt", &state);
    ASSERT_EQ(state.problem, "");
    const std::string refusal =
        kind.refusal[0] != '\0' ? "cannot write " + target + ": " + kind.refusal : "";
    const StartOptions options = recording_options(target);
    reset_shell_run(640, 480);
    std::string error;
    const bool started = apply_start_options(options, &error);
    EXPECT_EQ(started, refusal.empty() || kind.refused_at_end) << error;
    if (started) {
        TimedScript script = timed({{10, {motion_event(210, 195)}}, {20, Q}});
        headless_set_source(timed_source, &script);
        const int result = run_winmain();
        win32_fix_clock(30);
        std::string line;
        EXPECT_EQ(finish_start_options(options, result, &line), refusal.empty() ? 0 : 2);
        EXPECT_EQ(line, refusal);
    } else {
        EXPECT_EQ(error, refusal);
    }
    EXPECT_EQ(std::string(flight_recording_temporary()), "");
    EXPECT_EQ(
        kind.check(folder, "flight.txt", state,
                   "mirn-flight 1\ntick 9320\nscreen 640 480\nscale 1\nmove 10 -5 10\nend 30\n"),
        "");
}

INSTANTIATE_TEST_SUITE_P(Table, ShellFlightTarget, testing::ValuesIn(WRITE_TARGETS),
                         [](const auto& info) { return std::string(info.param.name); });

// The layer's steady clock reads whatever the system says at start-up, far from 0: the file's
// times count from start-up all the same.
TEST(ShellFlight, TimesCountFromStartUpWhereverTheClockStarts) {
    constexpr std::uint64_t START_MS = 7'000'000'123;
    ScratchFolder folder;
    TimedScript script = timed({{START_MS + 100, {motion_event(210, 195)}},
                                {START_MS + 250, {motion_event(190, 220)}},
                                {START_MS + 400, Q}});
    const RecordedRun run = record_run(recording_options(folder / "flight.txt"), 640, 480, &script,
                                       START_MS + 900, START_MS);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(read_file(folder / "flight.txt"), "mirn-flight 1\ntick 9320\nscreen 640 480\n"
                                                "scale 1\nmove 10 -5 100\nmove -10 20 250\n"
                                                "end 900\n");
}

// A clock since boot that moves on by one second at every reading, as the real one moves between
// the start-up and WinMain.
std::uint64_t moving_clock_readings = 0;

Win32ClockReading moving_since_boot(Win32Clock clock) {
    EXPECT_EQ(clock, Win32Clock::since_boot) << "the steady clock is fixed in these tests";
    return {1'000'000 + moving_clock_readings++, 0};
}

// The layer as reset_shell_run leaves it, but GetTickCount reads the moving clock.
void reset_with_moving_tick(int width, int height) {
    reset_world_state();
    win32_layer_reset();
    headless_reset(width, height);
    win32_fix_clock(0);
    moving_clock_readings = 0;
    win32_set_clock_source(moving_since_boot);
}

bool same_world(std::uint32_t tick) {
    const WorldState run = world_state;
    reset_world_state();
    build_world(tick);
    return std::memcmp(run.smooth_map, world_state.smooth_map, MAP_SAMPLES) == 0;
}

// Without --tick, the world the start-up names (the window's title, and the flight when
// recording) is the world WinMain grows, though the clock moves on between the two.
TEST(StartWorld, WithoutATickTheWorldNamedIsTheWorldGrownOnAMovingClock) {
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        ScratchFolder folder;
        TimedScript script = timed({{10, {motion_event(210, 195)}}, {20, Q}});
        StartOptions options;
        if (recording) {
            options.record_path = folder / "flight.txt";
        }
        reset_with_moving_tick(640, 480);
        std::string error;
        ASSERT_TRUE(apply_start_options(options, &error)) << error;
        const std::uint32_t named = 1'000'000'000u; // the first reading, in milliseconds
        headless_set_source(timed_source, &script);
        const int result = run_winmain();
        std::string line;
        EXPECT_EQ(finish_start_options(options, result, &line), 0) << line;
        win32_set_clock_source(refuse_system_clock);
        EXPECT_GE(moving_clock_readings, 1u);
        EXPECT_EQ(std::string(headless_record().window_title), "mirn - world of tick 1000000000");
        EXPECT_TRUE(same_world(named));
        if (recording) {
            Flight flight;
            ASSERT_TRUE(read_flight_file(folder / "flight.txt", &flight, &error)) << error;
            EXPECT_EQ(flight.header.tick, named);
        }
    }
}

TEST(StartWorld, TheWindowIsNamedAfterTheWorldItShows) {
    const struct {
        std::uint32_t tick;
        const char* title;
        const char* line;
    } cases[] = {
        {0, "mirn - world of tick 0", "world of tick 0 - mirn --tick 0 returns to it"},
        {4294967295u, "mirn - world of tick 4294967295",
         "world of tick 4294967295 - mirn --tick 4294967295 returns to it"},
    };
    for (const auto& c : cases) {
        TimedScript script = timed({{20, Q}});
        StartOptions options;
        options.tick_given = true;
        options.tick = c.tick;
        reset_shell_run(640, 480);
        std::string error;
        ASSERT_TRUE(apply_start_options(options, &error)) << error;
        headless_set_source(timed_source, &script);
        EXPECT_EQ(run_winmain(), 0);
        EXPECT_EQ(std::string(headless_record().window_title), c.title);
        EXPECT_EQ(world_line(c.tick), c.line);
        EXPECT_TRUE(same_world(c.tick)) << c.tick;
    }
}

} // namespace
