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
#include "autopilot/autopilot.h"
#include "flight/flight_file.h"
#include "harness/world_search.h"
#include "tests/e2e/e2e_run.h"
#include "tests/e2e/test_clock.h"
#include "tests/support/test_files.h"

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

// Starts the program with extra arguments, its CLOCK_MONOTONIC the test's clock, at its start.
void start_on_test_clock(const std::vector<std::string>& arguments) {
    test_clock.path = in_out("clock");
    test_clock.file = open(test_clock.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (test_clock.file < 0) {
        fail("cannot make the test's clock " + test_clock.path + ": " + std::strerror(errno));
    }
    set_clock(0);
    const std::vector<std::string> usual = run.options.program_environment;
    run.options.program_environment.push_back("LD_PRELOAD=" + run.options.test_clock_library);
    run.options.program_environment.push_back(std::string(TEST_CLOCK_VARIABLE) + "=" +
                                              test_clock.path);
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
