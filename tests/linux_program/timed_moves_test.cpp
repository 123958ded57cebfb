// Played flights and the autopilot: the real WinMain over the headless display, with the start-up's
// options and a clock the test moves. At every instant the test looks, the screen is exactly the
// view after every move due by then (a played flight's moves at their times, the autopilot's at
// autopilot_move_ms), nothing later; waits last only until the next move is due; a real pointer
// move takes over; a flight that cannot be read is refused before the run.
#include "autopilot/autopilot.h"
#include "flight/flight_file.h"
#include "linux_program/start_options.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/test_files.h"
#include "timed_moves/timed_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint64_t START_MS = 5000; // the steady clock when the program starts
constexpr int VIEW_X = (640 - FRAME_WIDTH) / 2;
constexpr int VIEW_Y = (480 - FRAME_HEIGHT) / 2;

// What the test does each time the program waits: first it checks the screen against the camera
// expected at the instant it last set (the program has done all it will for that instant), then
// sets the next instant, with or without input.
struct Sample {
    std::uint64_t ms;                 // since the program's first view
    std::vector<DisplayEvent> events; // empty: the time passes with nothing happening
};

struct SampledRun {
    std::vector<Sample> samples;
    std::function<void(std::uint64_t ms, std::int32_t* x, std::int32_t* y)> expected;
    std::size_t next = 0;
    std::uint64_t shown_ms = 0;
    bool checking = false;
    int checked = 0;
};

int sampled_source(DisplayEvent* batch, int capacity, void* context) {
    auto* run = static_cast<SampledRun*>(context);
    if (run->checking) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        run->expected(run->shown_ms, &x, &y);
        const ScreenMismatch mismatch = compare_screen(reference_view(x, y), VIEW_X, VIEW_Y);
        EXPECT_EQ(mismatch.x, -1) << "at " << run->shown_ms << " ms the view is not camera " << x
                                  << "," << y << " (it is " << world_state.camera_x << ","
                                  << world_state.camera_y << ")";
        ++run->checked;
    }
    if (run->next == run->samples.size()) {
        batch[0] = key_down_event('q');
        batch[1] = key_up_event('q');
        run->checking = false;
        return 2;
    }
    const Sample& sample = run->samples[run->next++];
    win32_fix_clock(START_MS + sample.ms);
    run->shown_ms = sample.ms;
    run->checking = true;
    int count = 0;
    for (const DisplayEvent& event : sample.events) {
        if (count < capacity) {
            batch[count++] = event;
        }
    }
    return count > 0 ? count : HEADLESS_DEADLINE_PASSED;
}

// Runs the program with options over a 640 x 480 display through the samples; its exit code.
int run_sampled(const StartOptions& options, SampledRun* run) {
    reset_shell_run(640, 480);
    win32_fix_clock(START_MS);
    std::string error;
    EXPECT_TRUE(apply_start_options(options, &error)) << error;
    headless_set_source(sampled_source, run);
    const int result = run_winmain();
    std::string line;
    return finish_start_options(options, result, &line);
}

// The camera after the moves of `moves` due by `ms`, from (x, y): the flight's own rule.
void steer_until(const std::vector<FlightMove>& moves, std::uint64_t ms, std::int32_t* x,
                 std::int32_t* y) {
    for (const FlightMove& move : moves) {
        if (move.ms <= ms) {
            steer_by_move(x, y, move);
        }
    }
}

// The autopilot's moves for the first `ms` milliseconds, as flight moves at their due times.
std::vector<FlightMove> autopilot_moves(std::uint32_t tick, int rate, std::uint64_t ms) {
    Autopilot pilot = autopilot_for(tick, rate);
    std::vector<FlightMove> moves;
    for (std::uint64_t i = 0; autopilot_move_ms(pilot, i) <= ms; ++i) {
        const std::uint64_t due = autopilot_move_ms(pilot, i);
        const AutopilotMove move = autopilot_next(&pilot);
        moves.push_back({move.dx, move.dy, static_cast<std::uint32_t>(due)});
    }
    return moves;
}

const char* const FLIGHT_TEXT = "mirn-flight 1\n"
                                "tick 9320\n"
                                "screen 800 600\n"
                                "scale 1\n"
                                "camera 2000 3000\n"
                                "move 10 -5 100\n"
                                "move -3 7 250\n"
                                "move 40000 -1 250\n"
                                "move 0 -65535 400\n"
                                "end 600\n";
const std::vector<FlightMove> FLIGHT_MOVES = {
    {10, -5, 100}, {-3, 7, 250}, {40000, -1, 250}, {0, -65535, 400}};

StartOptions play_options(const std::string& path) {
    StartOptions options;
    options.play_path = path;
    return options;
}

TEST(PlayedFlight, EveryInstantShowsTheViewAfterTheMovesDueByThen) {
    ScratchFolder folder;
    write_file(folder / "flight.txt", FLIGHT_TEXT);
    SampledRun run;
    // Each side of every move's time, two moves at one time, and long after the end.
    for (const std::uint64_t ms : {0, 99, 100, 101, 249, 250, 399, 400, 600, 100000}) {
        run.samples.push_back({ms, {}});
    }
    run.expected = [](std::uint64_t ms, std::int32_t* x, std::int32_t* y) {
        *x = 2000;
        *y = 3000;
        steer_until(FLIGHT_MOVES, ms, x, y);
    };
    EXPECT_EQ(run_sampled(play_options(folder / "flight.txt"), &run), 0);
    EXPECT_EQ(run.checked, 10);
    EXPECT_FALSE(timed_moves_taken_over());
    // The flight's world, from its camera line.
    EXPECT_EQ(GetTickCount(), 9320u);
    // The flight's screen was another size: the view is drawn centred on this one, as always.
    EXPECT_EQ(headless_width(), 640);
}

// Waits last only until the next move is due, and only while moves are to come.
TEST(PlayedFlight, WaitsAreLimitedOnlyWhileMovesAreToCome) {
    ScratchFolder folder;
    write_file(folder / "flight.txt", FLIGHT_TEXT);
    SampledRun run;
    run.samples = {{0, {}}, {100, {}}, {400, {}}};
    run.expected = [](std::uint64_t ms, std::int32_t* x, std::int32_t* y) {
        *x = 2000;
        *y = 3000;
        steer_until(FLIGHT_MOVES, ms, x, y);
    };
    run.samples.push_back({401, {}}); // a wait without a limit: time passes, nothing comes
    EXPECT_EQ(run_sampled(play_options(folder / "flight.txt"), &run), 0);
    // The waits before 0 ms, at 0 and at 100 ms had moves to come; once the last move was shown
    // none is limited.
    EXPECT_EQ(headless_record().timed_waits, 3u);
    EXPECT_FALSE(win32_timed_moves_active());

    // Without --play or --autopilot no wait has a limit.
    SampledRun plain;
    plain.samples = {{0, {}}, {10, {motion_event(210, 195)}}, {20, {}}};
    plain.expected = [](std::uint64_t ms, std::int32_t* x, std::int32_t* y) {
        *x = CAMERA_START + (ms >= 10 ? 10 : 0);
        *y = CAMERA_START + (ms >= 10 ? 5 : 0);
    };
    StartOptions options;
    options.tick_given = true;
    options.tick = TEST_TICK;
    EXPECT_EQ(run_sampled(options, &plain), 0);
    EXPECT_EQ(headless_record().timed_waits, 0u);
}

TEST(Autopilot, EveryInstantShowsTheViewAfterItsMovesDueByThen) {
    for (const int rate : {AUTOPILOT_MIN_RATE, AUTOPILOT_DEFAULT_RATE, AUTOPILOT_MAX_RATE}) {
        SCOPED_TRACE(rate);
        const std::vector<FlightMove> moves = autopilot_moves(TEST_TICK, rate, 20000);
        SampledRun run;
        // Around the first moves, then now and then over 20 seconds.
        for (const std::uint64_t ms : {0, 1, 9, 10, 11, 39, 40, 41, 124, 125, 126, 999, 1000}) {
            run.samples.push_back({ms, {}});
        }
        for (std::uint64_t ms = 1000; ms <= 20000; ms += 1733) {
            run.samples.push_back({ms, {}});
        }
        run.expected = [&moves](std::uint64_t ms, std::int32_t* x, std::int32_t* y) {
            *x = CAMERA_START;
            *y = CAMERA_START;
            steer_until(moves, ms, x, y);
        };
        StartOptions options;
        options.tick_given = true;
        options.tick = TEST_TICK;
        options.autopilot = true;
        options.autopilot_rate = rate;
        EXPECT_EQ(run_sampled(options, &run), 0);
        EXPECT_EQ(run.checked, static_cast<int>(run.samples.size()));
        EXPECT_TRUE(win32_timed_moves_active()); // it never runs out
    }
}

// A real pointer move ends the played flight or the autopilot: the hand steers from there, and no
// later move of theirs arrives, however long the program runs.
TEST(TimedMoves, ARealPointerMoveTakesOver) {
    ScratchFolder folder;
    write_file(folder / "flight.txt", FLIGHT_TEXT);
    StartOptions autopilot;
    autopilot.tick_given = true;
    autopilot.tick = TEST_TICK;
    autopilot.autopilot = true;
    const std::vector<FlightMove> pilot_moves =
        autopilot_moves(TEST_TICK, AUTOPILOT_DEFAULT_RATE, 100);
    const struct {
        const char* name;
        StartOptions options;
        std::int32_t start_x, start_y;
        std::vector<FlightMove> moves;
        DisplayEvent hand;
        std::int32_t hand_x, hand_y; // the hand's move as the camera takes it
    } cases[] = {
        {"played, a motion", play_options(folder / "flight.txt"), 2000, 3000, FLIGHT_MOVES,
         motion_event(230, 190), 30, -10},
        {"autopilot, a movement", autopilot, CAMERA_START, CAMERA_START, pilot_moves,
         movement_event(-4, 6), -4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampledRun run;
        run.samples = {{100, {}}, {100, {c.hand}}, {250, {}}, {100000, {}}};
        const std::vector<FlightMove>& moves = c.moves;
        const std::int32_t start_x = c.start_x;
        const std::int32_t start_y = c.start_y;
        int looks = 0;
        run.expected = [&](std::uint64_t, std::int32_t* x, std::int32_t* y) {
            *x = start_x;
            *y = start_y;
            steer_until(moves, 100, x, y);
            if (++looks > 1) {
                steer_by_move(x, y, FlightMove{c.hand_x, c.hand_y, 0});
            }
        };
        EXPECT_EQ(run_sampled(c.options, &run), 0);
        EXPECT_EQ(run.checked, 4);
        EXPECT_TRUE(timed_moves_taken_over());
        EXPECT_FALSE(win32_timed_moves_active());
    }
}

// The autopilot's flight, recorded, holds exactly the moves the window steered by, at the times
// they were shown: played again it gives the same views at the same instants.
TEST(Autopilot, ItsRecordedFlightPlaysTheSameViews) {
    ScratchFolder folder;
    StartOptions options;
    options.tick_given = true;
    options.tick = TEST_TICK;
    options.autopilot = true;
    options.record_path = folder / "flight.txt";
    const std::vector<FlightMove> moves = autopilot_moves(TEST_TICK, AUTOPILOT_DEFAULT_RATE, 3000);
    const auto expected = [&moves](std::uint64_t ms, std::int32_t* x, std::int32_t* y) {
        *x = CAMERA_START;
        *y = CAMERA_START;
        steer_until(moves, ms, x, y);
    };
    SampledRun flown;
    for (std::uint64_t ms = 0; ms <= 3000; ms += 40) {
        flown.samples.push_back({ms, {}});
    }
    flown.expected = expected;
    // The recording's clock starts with the options, the autopilot's at the first view: the same
    // instant here, as the test's clock stands still in between.
    ASSERT_EQ(run_sampled(options, &flown), 0);
    Flight flight;
    std::string error;
    ASSERT_TRUE(read_flight_file(folder / "flight.txt", &flight, &error)) << error;
    EXPECT_EQ(flight.header.tick, TEST_TICK);
    ASSERT_EQ(flight.moves.size(), 76u); // one view every 40 ms, each after a move or two
    SampledRun played;
    for (std::uint64_t ms = 0; ms <= 3000; ms += 20) {
        played.samples.push_back({ms, {}});
    }
    // At 40 ms steps the moves due between two looks come as one: the played views are those.
    played.expected = [&expected](std::uint64_t ms, std::int32_t* x, std::int32_t* y) {
        expected(ms / 40 * 40, x, y);
    };
    EXPECT_EQ(run_sampled(play_options(folder / "flight.txt"), &played), 0);
    EXPECT_EQ(played.checked, static_cast<int>(played.samples.size()));
}

// A window to fly in reaches the display before it opens; without one the display is its own.
TEST(Autopilot, FliesInTheWindowItIsGiven) {
    for (const std::uint64_t id : {std::uint64_t{0}, std::uint64_t{0x3a00007}}) {
        StartOptions options;
        options.tick_given = true;
        options.tick = TEST_TICK;
        options.autopilot = true;
        options.window_id = id;
        SampledRun run;
        run.samples = {{0, {}}, {1000, {}}};
        const std::vector<FlightMove> moves =
            autopilot_moves(TEST_TICK, AUTOPILOT_DEFAULT_RATE, 1000);
        run.expected = [&moves](std::uint64_t ms, std::int32_t* x, std::int32_t* y) {
            *x = CAMERA_START;
            *y = CAMERA_START;
            steer_until(moves, ms, x, y);
        };
        EXPECT_EQ(run_sampled(options, &run), 0);
        EXPECT_EQ(headless_record().given_window, id);
    }
}

// A flight names its scale, which the program takes unless --scale says otherwise; one too large
// for the display is refused naming the flight's scale, and a file that cannot be played is
// refused before anything opens.
TEST(PlayedFlight, ItsScaleAndItsFaults) {
    ScratchFolder folder;
    std::string scaled = FLIGHT_TEXT;
    scaled.replace(scaled.find("scale 1"), 7, "scale 2");
    write_file(folder / "scaled.txt", scaled);
    StartOptions options = play_options(folder / "scaled.txt");
    reset_shell_run(640, 480);
    std::string error;
    ASSERT_TRUE(apply_start_options(options, &error)) << error;
    push_script({key_press('q')});
    EXPECT_EQ(run_winmain(), 0);
    EXPECT_EQ(win32_screen_made_scale(), 2);

    std::string huge = FLIGHT_TEXT;
    huge.replace(huge.find("scale 1"), 7, "scale 16");
    write_file(folder / "huge.txt", huge);
    options = play_options(folder / "huge.txt");
    reset_shell_run(640, 480);
    ASSERT_TRUE(apply_start_options(options, &error)) << error;
    std::string line;
    EXPECT_EQ(finish_start_options(options, run_winmain(), &line), EXIT_BAD_OPTIONS);
    EXPECT_EQ(line.rfind("the flight's scale 16 (--scale N plays it at another) is too large: ", 0),
              0u)
        << line;
    options.scale_given = true;
    options.scale = 1;
    reset_shell_run(640, 480);
    ASSERT_TRUE(apply_start_options(options, &error)) << error;
    push_script({key_press('q')});
    EXPECT_EQ(finish_start_options(options, run_winmain(), &line), 0) << line;
    EXPECT_EQ(win32_screen_made_scale(), 1);

    const struct {
        const char* text;
        const char* error;
    } faults[] = {
        {"mirn-flight 2\n", "/bad.txt: line 1: "},
        {"mirn-flight 1\ntick 1\nscreen 640 480\nscale 1\nmove 1 1 20\nmove 1 1 10\nend 30\n",
         "/bad.txt: line 6: 10 ms is earlier than the 20 ms before it"},
    };
    for (const auto& c : faults) {
        write_file(folder / "bad.txt", c.text);
        reset_shell_run(640, 480);
        error.clear();
        EXPECT_FALSE(apply_start_options(play_options(folder / "bad.txt"), &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(headless_record().open); // refused before the display
        EXPECT_FALSE(win32_timed_moves_active());
    }
    EXPECT_FALSE(apply_start_options(play_options(folder / "missing.txt"), &error));
    EXPECT_EQ(error.rfind("cannot read ", 0), 0u) << error;
}

} // namespace
