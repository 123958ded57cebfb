// The end-to-end scenarios of moves that come by themselves, on a virtual X screen, the program's
// clock the test's own (test_clock.h), which stands still until the test moves it on:
//   play: mirn --play F, F a flight recorded on a screen of another size with a move at 0 ms, two
//     at one time and one that wraps the camera. At each of a series of instants (each side of
//     the moves' times, and long past the end) the screen is exactly the view mirn-snapshot
//     --flight F --at MS draws for that instant; the key q ends it with exit code 0. Played again,
//     a real pointer move takes over halfway: the move's frame is exact, and after the clock has
//     gone on past the flight's later moves a second move shows that nothing else steered.
//   autopilot: mirn --tick T --autopilot --fps N --record F. At each instant the screen is exactly
//     the view after the autopilot's moves due by then (autopilot/autopilot.h, computed here);
//     a real pointer move takes over as above; after q (exit code 0) F holds the flight, and
//     mirn-snapshot --flight F --at MS draws, for every instant, exactly the screen seen then.
//   screensaver: a window made by the test stands for a screensaver's; mirn --tick T --autopilot
//     flies in it, named by --window-id ID and then by XSCREENSAVER_WINDOW alone: the window shows
//     exactly the autopilot's view at each instant, centred in it on black, nothing outside it
//     changes, and the pointer stays where it was; when the test destroys the window the program
//     ends with exit code 0.
#include "autopilot/autopilot.h"
#include "flight/flight_file.h"
#include "harness/world_search.h"
#include "linux_program/start_options.h"
#include "tests/e2e/e2e_run.h"
#include "tests/e2e/test_clock.h"
#include "tests/support/test_files.h"

#include <X11/Xlib.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Where the test's clock starts: any reading; the program's own times count from its first view.
constexpr std::uint64_t CLOCK_START_MS = 7000000;
constexpr std::uint32_t TIMED_TICK = 0x89ABCDEF;

std::string in_out(const std::string& name) {
    return (std::filesystem::path(run.options.out_dir) / name).string();
}

// The test's side of the clock: the shared file, written whole each time it moves.
struct TestClock {
    int file = -1;
    std::string path;
};
TestClock test_clock;

void set_clock(std::uint64_t ms) {
    const std::uint64_t value = CLOCK_START_MS + ms;
    if (pwrite(test_clock.file, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        fail("cannot write the test's clock " + test_clock.path + ": " + std::strerror(errno));
    }
}

// Starts the program with extra arguments (and environment), its CLOCK_MONOTONIC the test's clock,
// at its start.
void start_on_test_clock(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}) {
    test_clock.path = in_out("clock");
    test_clock.file = open(test_clock.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (test_clock.file < 0) {
        fail("cannot make the test's clock " + test_clock.path + ": " + std::strerror(errno));
    }
    set_clock(0);
    // A library the loader cannot find it leaves out, saying so only on the program's log.
    if (run.options.test_clock_library.empty() ||
        !std::filesystem::is_regular_file(run.options.test_clock_library)) {
        fail("no test clock library at '" + run.options.test_clock_library +
             "' (--test-clock): build the target mirn_test_clock");
    }
    const std::vector<std::string> usual = run.options.program_environment;
    run.options.program_environment.push_back("LD_PRELOAD=" + run.options.test_clock_library);
    run.options.program_environment.push_back(std::string(TEST_CLOCK_VARIABLE) + "=" +
                                              test_clock.path);
    run.options.program_environment.insert(run.options.program_environment.end(),
                                           environment.begin(), environment.end());
    start_program(arguments);
    run.options.program_environment = usual;
}

// The view mirn-snapshot --flight path --at ms draws, as the whole screen must show it.
RgbImage snapshot_at(const std::string& path, std::uint64_t ms) {
    const std::string still = in_out("at-" + std::to_string(ms) + ".ppm");
    ChildCommand snapshot;
    snapshot.argv = {run.options.snapshot_tool, "--flight", path, "--at",
                     std::to_string(ms),        "-o",       still};
    snapshot.environment = run.options.program_environment;
    snapshot.log_path = in_out("snapshot.log");
    std::string error;
    if (!run_command(snapshot, Clock::now() + TOOL_RUN_DEADLINE, &error)) {
        fail("mirn-snapshot --flight --at " + std::to_string(ms) + ": " + error);
    }
    const std::string bytes = read_file(still);
    const std::string header =
        "P6\n" + std::to_string(FRAME_WIDTH) + " " + std::to_string(FRAME_HEIGHT) + "\n255\n";
    if (bytes.size() != header.size() + sizeof(Frame::bytes) || bytes.rfind(header, 0) != 0) {
        fail(still + " is not a " + std::to_string(FRAME_WIDTH) + " x " +
             std::to_string(FRAME_HEIGHT) + " view");
    }
    static Frame frame;
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i) {
        const char* rgb = bytes.data() + header.size() + static_cast<std::size_t>(i) * 3;
        frame.bytes[i * 3] = static_cast<std::uint8_t>(rgb[2]);
        frame.bytes[i * 3 + 1] = static_cast<std::uint8_t>(rgb[1]);
        frame.bytes[i * 3 + 2] = static_cast<std::uint8_t>(rgb[0]);
    }
    std::filesystem::remove(still);
    return expected_screen(frame);
}

RgbImage view_from(std::int32_t camera_x, std::int32_t camera_y) {
    static Frame frame;
    render_view(run.seed, camera_x, camera_y, &frame);
    return expected_screen(frame);
}

// A real pointer move at hand_ms (after every instant looked at, so that the flight's view of those
// is without it) takes over from the camera the screen shows now: the move's frame is exact; then
// the clock goes on far past anything due, and a second move's frame shows that nothing else
// steered meanwhile.
void check_take_over(std::uint64_t hand_ms, std::uint64_t after_ms) {
    set_clock(hand_ms);
    move_and_check({230, 190}, "a real pointer move taking over");
    set_clock(after_ms);
    move_and_check({195, 207},
                   "a second real move, the clock gone on to " + std::to_string(after_ms) + " ms");
    say("a real pointer move takes over: nothing else steers, however far the clock goes");
}

void check_exit_zero() {
    run_xdotool({"key", "q"});
    const int status = wait_for_exit("after the key q");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("after the key q the program ended with " + describe_status(status) +
             ", expected exit code 0");
    }
}

} // namespace

void check_played_flight() {
    start_screen();
    const std::string flight_path = in_out("played.txt");
    write_file(flight_path, "mirn-flight 1\n"
                            "tick " +
                                std::to_string(TIMED_TICK) +
                                "\n"
                                "screen 1024 768\n"
                                "scale 1\n"
                                "camera 2000 3000\n"
                                "move 1 -2 0\n"
                                "move 10 -5 100\n"
                                "move -3 7 250\n"
                                "move 300 -200 250\n"
                                "move -40000 1 400\n"
                                "move 5 5 700\n"
                                "end 900\n");
    Flight flight;
    std::string error;
    if (!read_flight_file(flight_path, &flight, &error)) {
        fail(error);
    }
    start_on_test_clock({"--play", flight_path});
    run.seed = TIMED_TICK;
    // Past its end the flight shows its last view, which mirn-snapshot draws at the end.
    const std::uint64_t instants[] = {0, 99, 100, 101, 249, 250, 399, 400, 699, 700, 900, 60000};
    for (const std::uint64_t ms : instants) {
        set_clock(ms);
        wait_for_screen("the played flight at " + std::to_string(ms) + " ms",
                        snapshot_at(flight_path, ms < flight.end_ms ? ms : flight.end_ms));
    }
    say("at each of " + std::to_string(std::size(instants)) +
        " instants the screen is the view mirn-snapshot --flight --at draws for it");
    check_exit_zero();
    say("the key q ends the played flight with exit code 0");

    // Again, taken over halfway: the moves of 400 and 700 ms never come.
    start_on_test_clock({"--play", flight_path});
    for (const std::uint64_t ms : {0, 250}) {
        set_clock(ms);
        wait_for_screen("the played flight again at " + std::to_string(ms) + " ms",
                        snapshot_at(flight_path, ms));
    }
    std::int32_t x = 2000;
    std::int32_t y = 3000;
    for (const FlightMove& move : flight.moves) {
        if (move.ms <= 250) {
            steer_by_move(&x, &y, move);
        }
    }
    run.camera_x = static_cast<std::uint32_t>(x);
    run.camera_y = static_cast<std::uint32_t>(y);
    check_take_over(251, 120000);
    check_exit_zero();
}

void check_autopilot() {
    start_screen();
    const int rate = AUTOPILOT_DEFAULT_RATE + 5; // not the default, so that --fps is seen to count
    const std::string flight_path = in_out("autopilot.txt");
    std::filesystem::remove(flight_path);
    start_on_test_clock({"--tick", std::to_string(TIMED_TICK), "--autopilot", "--fps",
                         std::to_string(rate), "--record", flight_path});
    run.seed = TIMED_TICK;
    const std::uint64_t instants[] = {0, 32, 33, 34, 66, 67, 500, 1000, 3001, 10000};
    Autopilot pilot = autopilot_for(TIMED_TICK, rate);
    std::uint64_t next = 0;
    std::int32_t x = CAMERA_START;
    std::int32_t y = CAMERA_START;
    std::vector<RgbImage> seen;
    for (const std::uint64_t ms : instants) {
        while (autopilot_move_ms(pilot, next) <= ms) {
            const AutopilotMove move = autopilot_next(&pilot);
            steer_by_move(&x, &y, FlightMove{move.dx, move.dy, 0});
            ++next;
        }
        set_clock(ms);
        seen.push_back(view_from(x, y));
        wait_for_screen("the autopilot at " + std::to_string(ms) + " ms, camera " + position(x, y) +
                            " after " + std::to_string(next) + " moves",
                        seen.back());
    }
    say("at each of " + std::to_string(std::size(instants)) +
        " instants the screen is the view after the autopilot's moves due by then");
    run.camera_x = static_cast<std::uint32_t>(x);
    run.camera_y = static_cast<std::uint32_t>(y);
    check_take_over(10001, 100000);
    check_exit_zero();
    for (std::size_t i = 0; i < std::size(instants); ++i) {
        const RgbImage drawn = snapshot_at(flight_path, instants[i]);
        const std::string differs = difference(drawn, seen[i]);
        if (!differs.empty()) {
            fail("mirn-snapshot --flight --at " + std::to_string(instants[i]) +
                     " of the recorded autopilot is not the screen seen then: " + differs,
                 &drawn);
        }
    }
    say("the recorded autopilot flight, drawn by mirn-snapshot --flight --at, gives every screen "
        "seen at its instant");
}

namespace {

// The screensaver's window: where the test puts it and how large, on the 640 x 480 screen.
constexpr int GIVEN_LEFT = 50;
constexpr int GIVEN_TOP = 60;
constexpr int GIVEN_WIDTH = 400;
constexpr int GIVEN_HEIGHT = 300;

// The screen as it must be: `around` outside the given window, inside it black with the view of
// (camera_x, camera_y) centred.
RgbImage given_window_screen(const RgbImage& around, std::int32_t camera_x, std::int32_t camera_y) {
    static Frame frame;
    render_view(run.seed, camera_x, camera_y, &frame);
    RgbImage screen = around;
    const int view_left = GIVEN_LEFT + (GIVEN_WIDTH - FRAME_WIDTH) / 2;
    const int view_top = GIVEN_TOP + (GIVEN_HEIGHT - FRAME_HEIGHT) / 2;
    for (int y = GIVEN_TOP; y < GIVEN_TOP + GIVEN_HEIGHT; ++y) {
        for (int x = GIVEN_LEFT; x < GIVEN_LEFT + GIVEN_WIDTH; ++x) {
            std::uint8_t* pixel = &screen.rgb[(static_cast<std::size_t>(y) * screen.width + x) * 3];
            const int row = y - view_top;
            const int column = x - view_left;
            const bool in_view =
                row >= 0 && row < FRAME_HEIGHT && column >= 0 && column < FRAME_WIDTH;
            const std::uint8_t* bgr = &frame.bytes[(row * FRAME_WIDTH + column) * 3];
            pixel[0] = in_view ? bgr[2] : 0;
            pixel[1] = in_view ? bgr[1] : 0;
            pixel[2] = in_view ? bgr[0] : 0;
        }
    }
    return screen;
}

void pointer_at(Display* connection, int* x, int* y) {
    Window root_back = 0;
    Window child = 0;
    int window_x = 0;
    int window_y = 0;
    unsigned int buttons = 0;
    XQueryPointer(connection, DefaultRootWindow(connection), &root_back, &child, x, y, &window_x,
                  &window_y, &buttons);
}

} // namespace

void check_screensaver() {
    start_screen();
    Display* connection = XOpenDisplay(run.server.display.c_str());
    if (connection == nullptr) {
        fail("cannot open the X display " + run.server.display + " for the screensaver's window");
    }
    const struct {
        const char* how;
        bool by_option;
    } ways[] = {{"--window-id", true}, {SCREENSAVER_WINDOW_VARIABLE, false}};
    for (const auto& way : ways) {
        const Window given = XCreateSimpleWindow(
            connection, DefaultRootWindow(connection), GIVEN_LEFT, GIVEN_TOP, GIVEN_WIDTH,
            GIVEN_HEIGHT, 0, BlackPixel(connection, 0), WhitePixel(connection, 0));
        XMapWindow(connection, given);
        XSync(connection, False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(given));
        // The window up, white, before the program starts: everything around it must stay so.
        const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
        RgbImage around = screenshot(deadline);
        while (around.rgb[(static_cast<std::size_t>(GIVEN_TOP) * around.width + GIVEN_LEFT) * 3] !=
                   0xFF &&
               Clock::now() < deadline) {
            around = screenshot(deadline);
        }
        int pointer_x = 0;
        int pointer_y = 0;
        pointer_at(connection, &pointer_x, &pointer_y);
        std::vector<std::string> arguments = {"--tick", std::to_string(TIMED_TICK), "--autopilot"};
        std::vector<std::string> environment;
        if (way.by_option) {
            arguments.push_back("--window-id");
            arguments.push_back(id);
        } else {
            environment.push_back(std::string(SCREENSAVER_WINDOW_VARIABLE) + "=" + id);
        }
        start_on_test_clock(arguments, environment);
        run.seed = TIMED_TICK;
        Autopilot pilot = autopilot_for(TIMED_TICK, AUTOPILOT_DEFAULT_RATE);
        std::uint64_t next = 0;
        std::int32_t x = CAMERA_START;
        std::int32_t y = CAMERA_START;
        for (const std::uint64_t ms : {0, 40, 1000}) {
            while (autopilot_move_ms(pilot, next) <= ms) {
                const AutopilotMove move = autopilot_next(&pilot);
                steer_by_move(&x, &y, FlightMove{move.dx, move.dy, 0});
                ++next;
            }
            set_clock(ms);
            wait_for_screen(std::string("named by ") + way.how + ", the autopilot at " +
                                std::to_string(ms) + " ms",
                            given_window_screen(around, x, y));
        }
        int now_x = 0;
        int now_y = 0;
        pointer_at(connection, &now_x, &now_y);
        if (now_x != pointer_x || now_y != pointer_y) {
            fail("the pointer moved from " + position(pointer_x, pointer_y) + " to " +
                 position(now_x, now_y) + " while the program flew in a window it was given");
        }
        XDestroyWindow(connection, given);
        XSync(connection, False);
        const int status = wait_for_exit("after its window was destroyed");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fail("after its window was destroyed the program ended with " +
                 describe_status(status) + ", expected exit code 0");
        }
        say(std::string("named by ") + way.how +
            ", the autopilot flies exactly in the window given, centred, the pointer left alone, "
            "and the program ends with exit code 0 when the window goes");
    }
    XCloseDisplay(connection);
}
