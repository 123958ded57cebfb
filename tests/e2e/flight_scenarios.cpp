// The end-to-end scenarios of the Linux program's options, on a virtual X screen:
//   flight: mirn --tick T --record F is flown with pointer moves and ended with q; F must name
//     the world and hold exactly the moves made, and every screenshot taken during the flight
//     must equal the matching frame of the GIF that mirn-snapshot --flight F --fps 0 (a frame
//     every move) makes of it, decoded back with giflib; a screen the same as the one before is no
//     frame of its own. A recording stopped by any signal that ends a program (SIGINT, SIGTERM,
//     SIGHUP, SIGXFSZ, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF)
//     leaves an earlier F as it was and no temporary file. The window, found by its title (which
//     names the world), closed by the window system ends the program with exit code 0 and keeps the
//     flight.
//   quit-race: moves then the key q, 20 times, with the server, the program and a busy loop on
//     one processor: every run ends with exit code 0 (the window's end never overtakes a message
//     still in flight to it).
//   display-changes: while mirn --record F runs, its window is made larger than the screen and
//     back (a bare X server has no window manager, and Xvfb's RandR offers only the mode it started
//     with, so the window's size is what changes here): each time the view is shown whole where a
//     fresh start on a display of the window's size would draw it, black around it, and the next
//     move is exact. Then the X server is killed: the program ends with exit code 3 and one line
//     saying the display went away, the flight is in place with exactly the moves made and no
//     temporary file is left.
//   return: mirn --tick T --camera X,Y --record F, its standard error a terminal, starts with the
//     view from X,Y and is flown with pointer moves and ended with q; the terminal is then told
//     "left world of tick T at camera X2,Y2 - mirn --tick T --camera X2,Y2 returns there" with the
//     camera of the last screen; F names X,Y, and every screen of the flight is the matching frame
//     of the GIF mirn-snapshot --flight F --fps 0 makes; mirn-snapshot --tick T --camera X2,Y2
//     draws exactly the last screen's view, and so does mirn --tick T --camera X2,Y2 at its start.
//   scale: on a screen of --screen WxH, mirn --scale N shows exactly the unscaled view enlarged N
//     times, black elsewhere (the display pixels the division leaves over too), puts the pointer
//     home at N times (200, 200), steers in the smaller screen's pixels and repaints exactly; N + 1
//     is refused with exit code 2 and one line naming N as the largest scale there, before
//     anything is shown (the screen is chosen so that N is the largest that fits). With
//     --auto-scale N the program runs with --scale auto instead, and must choose N by itself.
#include "common/exit_codes.h"
#include "flight/flight_file.h"
#include "harness/world_search.h"
#include "tests/e2e/e2e_run.h"
#include "tests/support/gif_frames.h"
#include "tests/support/test_files.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A world whose tick has high bits set, so a file that kept only the world's 16 bits shows.
constexpr std::uint32_t FLIGHT_TICK = 0x89ABCDEF;

std::string in_out_dir(const std::string& name) {
    return (std::filesystem::path(run.options.out_dir) / name).string();
}

// Names in the output folder that start like the recorder's temporary files for name.
std::vector<std::string> temporaries_of(const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(run.options.out_dir)) {
        const std::string entry_name = entry.path().filename().string();
        if (entry_name.rfind("." + name + ".", 0) == 0) {
            found.push_back(entry_name);
        }
    }
    return found;
}

void remove_own(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(in_out_dir(name), ignored);
    for (const std::string& temporary : temporaries_of(name)) {
        std::filesystem::remove(in_out_dir(temporary), ignored);
    }
}

void expect_no_temporary(const std::string& name, const std::string& when) {
    const std::vector<std::string> left = temporaries_of(name);
    if (!left.empty()) {
        fail("the temporary file " + left.front() + " is still there " + when);
    }
}

// The start view of the world, from the camera given (the designed start unless told), checked
// against the first screen.
RgbImage check_first_view(std::uint32_t tick, std::uint32_t camera_x = CAMERA_START,
                          std::uint32_t camera_y = CAMERA_START) {
    run.seed = tick;
    run.camera_x = camera_x;
    run.camera_y = camera_y;
    static Frame frame;
    render_view(tick, static_cast<std::int32_t>(camera_x), static_cast<std::int32_t>(camera_y),
                &frame);
    const RgbImage expected = expected_screen(frame);
    const RgbImage first = wait_for_first_view();
    keep("first-view", first);
    const std::string differs = difference(expected, first);
    if (!differs.empty()) {
        fail("first screen of world " + std::to_string(tick) + ": " + differs, &expected);
    }
    wait_for_pointer_home("after start-up");
    return first;
}

// A GIF frame (red, green, blue) as the view's frame.
Frame frame_of(const std::vector<std::uint8_t>& rgb) {
    Frame frame;
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i) {
        frame.bytes[i * 3] = rgb[static_cast<std::size_t>(i) * 3 + 2];
        frame.bytes[i * 3 + 1] = rgb[static_cast<std::size_t>(i) * 3 + 1];
        frame.bytes[i * 3 + 2] = rgb[static_cast<std::size_t>(i) * 3];
    }
    return frame;
}

// The moves of the flight: small ones each way, large ones, two corners, one pixel.
const Move FLIGHT_MOVES[] = {{210, 195}, {190, 205}, {520, 60},  {40, 400},
                             {0, 0},     {639, 479}, {201, 200}, {200, 199}};

void check_recorded_file(const std::string& path) {
    Flight flight;
    std::string error;
    if (!read_flight_file(path, &flight, &error)) {
        fail("the recorded flight: " + error);
    }
    if (flight.header.tick != FLIGHT_TICK || flight.header.screen_width != run.layout.width ||
        flight.header.screen_height != run.layout.height || flight.header.scale != 1) {
        fail("the recorded flight says tick " + std::to_string(flight.header.tick) + ", screen " +
             std::to_string(flight.header.screen_width) + " x " +
             std::to_string(flight.header.screen_height) + ", scale " +
             std::to_string(flight.header.scale) + "; expected tick " +
             std::to_string(FLIGHT_TICK) + ", screen " + std::to_string(run.layout.width) + " x " +
             std::to_string(run.layout.height) + ", scale 1");
    }
    const std::size_t made = std::size(FLIGHT_MOVES);
    if (flight.moves.size() != made) {
        fail("the recorded flight has " + std::to_string(flight.moves.size()) + " moves, " +
             std::to_string(made) + " were made");
    }
    for (std::size_t i = 0; i < made; ++i) {
        const int dx = FLIGHT_MOVES[i].x - run.layout.home_x;
        const int dy = FLIGHT_MOVES[i].y - run.layout.home_y;
        if (flight.moves[i].dx != dx || flight.moves[i].dy != dy) {
            fail("recorded move " + std::to_string(i + 1) + " is " +
                 position(flight.moves[i].dx, flight.moves[i].dy) + ", the pointer moved by " +
                 position(dx, dy));
        }
    }
    say("the flight file names world " + std::to_string(FLIGHT_TICK) + " and holds the " +
        std::to_string(made) + " moves made, " + std::to_string(flight.end_ms) + " ms in all");
}

// The GIF of the flight, frame by frame against the screenshots.
void check_picture(const std::string& flight_path, const std::vector<RgbImage>& screens) {
    const std::string picture = in_out_dir("flight.gif");
    ChildCommand snapshot;
    snapshot.argv = {
        run.options.snapshot_tool, "--flight", flight_path, "--fps", "0", "-o", picture};
    snapshot.environment = run.options.program_environment;
    snapshot.log_path = in_out_dir("program.log");
    std::string error;
    if (!run_command(snapshot, Clock::now() + TOOL_RUN_DEADLINE, &error)) {
        fail("mirn-snapshot --flight: " + error);
    }
    GifFrames gif;
    if (!read_gif_frames(picture, &gif, &error)) {
        fail(error);
    }
    // The picture shows a view for longer rather than twice in a row.
    std::vector<RgbImage> views;
    for (const RgbImage& screen : screens) {
        if (views.empty() || screen.rgb != views.back().rgb) {
            views.push_back(screen);
        }
    }
    if (gif.width != FRAME_WIDTH || gif.height != FRAME_HEIGHT || gif.rgb.size() != views.size()) {
        fail("the flight's picture has " + std::to_string(gif.rgb.size()) + " frames of " +
             std::to_string(gif.width) + " x " + std::to_string(gif.height) + "; " +
             std::to_string(views.size()) + " different screens of 256 x 200 views were seen");
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        const RgbImage from_picture = expected_screen(frame_of(gif.rgb[i]));
        const std::string differs = difference(from_picture, views[i]);
        if (!differs.empty()) {
            keep("screen-" + std::to_string(i), views[i]);
            fail("frame " + std::to_string(i) +
                     " of the flight's picture is not the screen: " + differs,
                 &from_picture);
        }
    }
    say("every one of the " + std::to_string(views.size()) +
        " different screens of the flight is the matching frame of the picture mirn-snapshot made "
        "of it");
}

// An interrupted recording, by each signal whose default action ends a program: the program ends
// as the signal ends it, the earlier file stays as it was and no temporary file is left.
void check_interrupted_recording() {
    const std::string name = "interrupted.txt";
    const struct {
        int signal_number;
        const char* signal_name;
    } stops[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
                 {SIGXFSZ, "SIGXFSZ"}, {SIGQUIT, "SIGQUIT"},     {SIGPIPE, "SIGPIPE"},
                 {SIGALRM, "SIGALRM"}, {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},
                 {SIGXCPU, "SIGXCPU"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}};
    for (const auto& stop : stops) {
        remove_own(name);
        const std::string earlier = "an earlier flight\n";
        write_file(in_out_dir(name), earlier);
        start_program({"--record", in_out_dir(name)}, "interrupted.log");
        wait_for_first_view();
        if (temporaries_of(name).size() != 1) {
            fail("while recording, no temporary file ." + name + ".XXXXXX is beside " + name);
        }
        kill(run.program, stop.signal_number);
        const int status = wait_for_exit(std::string("after ") + stop.signal_name);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != stop.signal_number) {
            fail(std::string("after ") + stop.signal_name + " the recording program ended with " +
                 describe_status(status) + ", expected to be ended by the signal");
        }
        if (read_file(in_out_dir(name)) != earlier) {
            fail(std::string("a recording stopped by ") + stop.signal_name +
                 " changed the earlier " + name);
        }
        expect_no_temporary(name, std::string("after ") + stop.signal_name);
    }
    say("a recording stopped by any of the " + std::to_string(std::size(stops)) +
        " signals that end a program (SIGINT ... SIGPROF) leaves the earlier file and no temporary "
        "one");
}

// The window system asks the window to close (no key): the program ends with exit code 0 and
// keeps its flight. The window is found by its title, which names the world.
void check_closed_by_the_window_system() {
    const std::string name = "closed.txt";
    remove_own(name);
    start_program({"--tick", std::to_string(FLIGHT_TICK), "--record", in_out_dir(name)},
                  "closed.log");
    wait_for_first_view();
    const std::string title = "mirn - world of tick " + std::to_string(FLIGHT_TICK);
    const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
    for (bool found = false; !found;) {
        std::string error;
        if (!ask_window_to_close(run.server, title, deadline, &found, &error)) {
            fail(error);
        }
        if (!found) {
            if (Clock::now() > deadline) {
                fail("no window titled \"" + title + "\" on the screen");
            }
            require_running("while its window is looked for");
        }
    }
    const int status = wait_for_exit("after the window system asked its window to close");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("closed by the window system, the program ended with " + describe_status(status) +
             ", expected exit code 0");
    }
    Flight flight;
    std::string error;
    if (!read_flight_file(in_out_dir(name), &flight, &error)) {
        fail("closed by the window system, the program kept no flight: " + error);
    }
    if (flight.header.tick != FLIGHT_TICK) {
        fail("the flight kept names tick " + std::to_string(flight.header.tick));
    }
    expect_no_temporary(name, "after the window was closed");
    say("the window, titled \"" + title +
        "\", closed by the window system ends the program with exit code 0 and keeps the flight");
}

// One scale more than fits: exit code 2 and one line, before anything is shown, no file. The
// scenario's screen is one on which --scale N is the largest that fits.
void check_refused_scale() {
    const int largest = run.options.scale;
    const int refused = largest + 1;
    const std::string name = "refused.txt";
    remove_own(name);
    start_program({"--scale", std::to_string(refused), "--record", in_out_dir(name)},
                  "refused.log");
    const int status = wait_for_exit("with a scale too large for the screen");
    const std::string log = read_file(in_out_dir("refused.log"));
    const std::string expected_line = "mirn: --scale " + std::to_string(refused) +
                                      " is too large: a " + std::to_string(run.layout.width) +
                                      " x " + std::to_string(run.layout.height) +
                                      " display divided by " + std::to_string(refused) + " is ";
    const std::string largest_text =
        "; the largest scale here is " + std::to_string(largest) + "\n";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 2 || log.rfind(expected_line, 0) != 0 ||
        log.find('\n') != log.size() - 1 ||
        log.compare(log.size() - largest_text.size(), largest_text.size(), largest_text) != 0) {
        fail("--scale " + std::to_string(refused) + " on " + std::to_string(run.layout.width) +
             " x " + std::to_string(run.layout.height) + " ended with " + describe_status(status) +
             " and said \"" + log + "\"; expected exit code 2 and one line \"" + expected_line +
             "...\"");
    }
    if (std::filesystem::exists(in_out_dir(name))) {
        fail("a refused scale left a flight file");
    }
    expect_no_temporary(name, "after a refused scale");
    say("--scale " + std::to_string(refused) + " is refused with exit code 2 and one line");
}

// Keeps pid on one processor.
void pin_to(pid_t pid, int processor) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    if (sched_setaffinity(pid, sizeof set, &set) != 0) {
        fail("cannot keep process " + std::to_string(pid) + " on processor " +
             std::to_string(processor) + ": " + std::strerror(errno));
    }
}

// A process that only keeps its processor busy, until it is ended.
int busy_loop(void*) {
    std::atomic<std::uint64_t> spins{0};
    for (;;) {
        spins.fetch_add(1, std::memory_order_relaxed);
    }
}

constexpr int QUIT_RACE_RUNS = 20;

// Resizes the program's window, found by its title, to width x height.
void resize_window(const std::string& title, int width, int height) {
    run_xdotool({"search", "--name", "^" + title + "$", "windowsize", "%@", std::to_string(width),
                 std::to_string(height)});
}

// The layout on the screen when the program's window is window_width x window_height at (0, 0):
// its screen stays the screen's size, placed so that the view is where a fresh start on a display
// of the window's size would draw it.
ScreenLayout layout_in_window(int window_width, int window_height) {
    const ScreenLayout fresh = screen_layout(window_width, window_height, 1);
    const ScreenLayout made = screen_layout(run.server.width, run.server.height, 1);
    ScreenLayout layout = made;
    layout.view_left = fresh.view_left;
    layout.view_top = fresh.view_top;
    layout.home_x = made.home_x + fresh.view_left - made.view_left;
    layout.home_y = made.home_y + fresh.view_top - made.view_top;
    return layout;
}

// A move of the real pointer by (dx, dy) from where it is (a change of the window's size leaves
// it where it was); the frame must follow, and the pointer go home as the layout has it.
void move_by_and_check(int dx, int dy, const std::string& label) {
    PointerState pointer{};
    std::string error;
    if (!query_pointer(run.server, Clock::now() + run.options.step_timeout, &pointer, &error)) {
        fail(error);
    }
    run_xdotool({"mousemove", std::to_string(pointer.x + dx), std::to_string(pointer.y + dy)});
    run.camera_x = (run.camera_x + static_cast<std::uint32_t>(dx)) & CAMERA_MASK;
    run.camera_y = (run.camera_y - static_cast<std::uint32_t>(dy)) & CAMERA_MASK;
    static Frame frame;
    render_view(run.seed, static_cast<std::int32_t>(run.camera_x),
                static_cast<std::int32_t>(run.camera_y), &frame);
    wait_for_screen(label, expected_screen(frame));
    wait_for_pointer_home("after " + label);
}

// A pseudo-terminal for the program's standard error: the side the program writes, and the one
// this driver reads.
struct Terminal {
    int reader = -1;
    int program_side = -1;
};

Terminal open_terminal() {
    Terminal terminal;
    if (openpty(&terminal.reader, &terminal.program_side, nullptr, nullptr, nullptr) != 0) {
        fail(std::string("no pseudo-terminal: ") + std::strerror(errno));
    }
    fcntl(terminal.reader, F_SETFD, FD_CLOEXEC);
    fcntl(terminal.program_side, F_SETFD, FD_CLOEXEC);
    return terminal;
}

// Everything the terminal was told, once the program's side is closed (the program has ended),
// without the carriage returns the terminal puts before each newline.
std::string read_terminal(Terminal* terminal) {
    close(terminal->program_side);
    terminal->program_side = -1;
    std::string text;
    const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
    char buffer[512];
    while (wait_readable(terminal->reader, deadline)) {
        const ssize_t got = read(terminal->reader, buffer, sizeof buffer);
        if (got <= 0) {
            break; // no writer left
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(terminal->reader);
    terminal->reader = -1;
    std::string lines;
    for (const char c : text) {
        if (c != '\r') {
            lines += c;
        }
    }
    return lines;
}

// The view in a binary PPM file of the view's size, as a frame; fails on anything else.
Frame frame_of_ppm(const std::string& path) {
    const std::string bytes = read_file(path);
    const std::string header =
        "P6\n" + std::to_string(FRAME_WIDTH) + " " + std::to_string(FRAME_HEIGHT) + "\n255\n";
    if (bytes.rfind(header, 0) != 0 || bytes.size() != header.size() + FRAME_BYTES) {
        fail(path + " is no " + std::to_string(FRAME_WIDTH) + " x " + std::to_string(FRAME_HEIGHT) +
             " PPM file");
    }
    return frame_of(
        std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(header.size()), bytes.end()));
}

// Where the return scenario starts: near a corner, so the moves take the camera across zero.
constexpr std::uint32_t RETURN_START_X = 65530;
constexpr std::uint32_t RETURN_START_Y = 20;
const Move RETURN_MOVES[] = {{210, 195}, {190, 230}, {520, 60}, {0, 479}};

} // namespace

void check_display_changes() {
    start_screen();
    const std::string name = "changes.txt";
    remove_own(name);
    const std::string path = in_out_dir(name);
    start_program({"--tick", std::to_string(FLIGHT_TICK), "--record", path}, "changes.log");
    check_first_view(FLIGHT_TICK);
    const std::string title = "mirn - world of tick " + std::to_string(FLIGHT_TICK);
    struct Step {
        int window_width;
        int window_height;
        int dx;
        int dy;
    };
    // Larger than the screen (the view lower and further right), then the screen's size again.
    const Step steps[] = {{800, 600, 15, -9}, {run.server.width, run.server.height, -6, 4}};
    std::vector<std::pair<int, int>> made = {};
    move_by_and_check(11, 7, "a move before the window changes");
    made.push_back({11, 7});
    for (const Step& step : steps) {
        resize_window(title, step.window_width, step.window_height);
        run.layout = layout_in_window(step.window_width, step.window_height);
        const std::string size =
            std::to_string(step.window_width) + " x " + std::to_string(step.window_height);
        static Frame frame;
        render_view(run.seed, static_cast<std::int32_t>(run.camera_x),
                    static_cast<std::int32_t>(run.camera_y), &frame);
        wait_for_screen("the view in a " + size + " window", expected_screen(frame));
        move_by_and_check(step.dx, step.dy, "the move in a " + size + " window");
        made.push_back({step.dx, step.dy});
        say("a " + size + " window: the view whole at " +
            position(run.layout.view_left, run.layout.view_top) + ", the next move exact");
    }

    // The X server goes: the program ends as the input ended, its flight kept.
    kill(run.server.pid, SIGKILL);
    int server_status = 0;
    wait_child(run.server.pid, Clock::now() + run.options.step_timeout, &server_status);
    run.server.pid = -1;
    const int status = wait_for_exit("after the X server was killed");
    const std::string log = read_file(in_out_dir("changes.log"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != QUIT_INPUT_ENDED ||
        log.find('\n') != log.size() - 1 ||
        log.find("the display went away") == std::string::npos) {
        fail("after the X server was killed the program ended with " + describe_status(status) +
             " and said \"" + log +
             "\"; expected exit code 3 and one line saying the display went "
             "away");
    }
    expect_no_temporary(name, "after the X server was killed");
    Flight flight;
    std::string error;
    if (!read_flight_file(path, &flight, &error)) {
        fail("after the X server was killed, the flight: " + error);
    }
    if (flight.header.tick != FLIGHT_TICK || flight.moves.size() != made.size()) {
        fail("the flight kept names tick " + std::to_string(flight.header.tick) + " and holds " +
             std::to_string(flight.moves.size()) + " moves; " + std::to_string(made.size()) +
             " were made in the world of tick " + std::to_string(FLIGHT_TICK));
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (flight.moves[i].dx != made[i].first || flight.moves[i].dy != made[i].second) {
            fail("kept move " + std::to_string(i + 1) + " is " +
                 position(flight.moves[i].dx, flight.moves[i].dy) + ", the pointer moved by " +
                 position(made[i].first, made[i].second));
        }
    }
    say("the X server killed: exit code 3, one line (" + log.substr(0, log.size() - 1) +
        "), the flight of " + std::to_string(made.size()) + " moves kept, no temporary file");
}

void check_quit_race() {
    // Over SDL's own wait, a quitting key leaves SDL's wake-up message to its window in flight
    // while the window goes; the server and the program sharing one busy processor makes the
    // server handle the window's end first often enough (about one run in three over that wait)
    // that every run of the loop below would be at risk.
    start_screen();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        fail(std::string("cannot read this process's processors: ") + std::strerror(errno));
    }
    int processor = 0;
    while (!CPU_ISSET(processor, &allowed)) {
        ++processor;
    }
    pin_to(run.server.pid, processor);
    std::string error;
    const pid_t competitor = start_worker(busy_loop, nullptr, &error);
    if (competitor < 0) {
        fail(error);
    }
    pin_to(competitor, processor);
    say("the server, each program and a busy loop share processor " + std::to_string(processor));
    for (int attempt = 1; attempt <= QUIT_RACE_RUNS; ++attempt) {
        const std::string log = "race-" + std::to_string(attempt) + ".log";
        start_program({"--tick", std::to_string(FLIGHT_TICK)}, log);
        pin_to(run.program, processor);
        wait_for_first_view();
        run_xdotool({"mousemove", "300", "250", "sleep", "0.001", "mousemove", "100", "100",
                     "sleep", "0.001", "mousemove", "500", "500", "sleep", "0.002", "key", "q"});
        const int status = wait_for_exit("after the key q, run " + std::to_string(attempt));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string said = read_file(in_out_dir(log));
            said = said.substr(0, said.find('\n'));
            fail("run " + std::to_string(attempt) + " of " + std::to_string(QUIT_RACE_RUNS) +
                 ": moves then q ended the program with " + describe_status(status) +
                 ", expected exit code 0; it said \"" + said + "\"");
        }
    }
    stop_child(competitor, std::chrono::milliseconds(500));
    say("moves then q, " + std::to_string(QUIT_RACE_RUNS) +
        " times on one busy processor, end the program with exit code 0 every time");
}

void check_return() {
    if (run.options.snapshot_tool.empty()) {
        fail("the return scenario needs --snapshot MIRN-SNAPSHOT");
    }
    start_screen();
    const std::string tick = std::to_string(FLIGHT_TICK);
    const std::string name = "return.txt";
    remove_own(name);
    const std::string path = in_out_dir(name);
    const std::string start = std::to_string(RETURN_START_X) + "," + std::to_string(RETURN_START_Y);
    Terminal terminal = open_terminal();
    start_program({"--tick", tick, "--camera", start, "--record", path}, "program.log",
                  terminal.program_side);
    std::vector<RgbImage> screens = {check_first_view(FLIGHT_TICK, RETURN_START_X, RETURN_START_Y)};
    say("mirn --camera " + start + " starts with the view from there");
    int step = 0;
    for (const Move& move : RETURN_MOVES) {
        ++step;
        move_and_check(move, "move " + std::to_string(step) + " to " + position(move.x, move.y));
        screens.push_back(run.shots.back().image);
    }
    wait_for_pointer_home("after the last move");
    check_quit();
    const std::string place = std::to_string(run.camera_x) + "," + std::to_string(run.camera_y);
    const std::string told = read_terminal(&terminal);
    const std::string expected = "mirn: world of tick " + tick + " - mirn --tick " + tick +
                                 " returns to it\nmirn: left world of tick " + tick +
                                 " at camera " + place + " - mirn --tick " + tick + " --camera " +
                                 place + " returns there\n";
    if (told != expected) {
        fail("the terminal was told \"" + told + "\", expected \"" + expected + "\"");
    }
    say("at its end the terminal is told the place left, camera " + place);

    Flight flight;
    std::string error;
    if (!read_flight_file(path, &flight, &error)) {
        fail("the recorded flight: " + error);
    }
    if (!flight.header.camera_named || flight.header.camera_x != static_cast<int>(RETURN_START_X) ||
        flight.header.camera_y != static_cast<int>(RETURN_START_Y)) {
        fail("the recorded flight does not name its start camera " + start);
    }
    check_picture(path, screens);

    // The place named, drawn by the snapshot tool and started at again: the last screen's view.
    const RgbImage& last = screens.back();
    const std::string still = in_out_dir("returned.ppm");
    ChildCommand snapshot;
    snapshot.argv = {run.options.snapshot_tool, "--tick", tick, "--camera", place, "-o", still};
    snapshot.environment = run.options.program_environment;
    snapshot.log_path = in_out_dir("program.log");
    if (!run_command(snapshot, Clock::now() + TOOL_RUN_DEADLINE, &error)) {
        fail("mirn-snapshot --tick " + tick + " --camera " + place + ": " + error);
    }
    const RgbImage drawn = expected_screen(frame_of_ppm(still));
    const std::string differs = difference(drawn, last);
    if (!differs.empty()) {
        fail("mirn-snapshot --tick " + tick + " --camera " + place +
                 " is not the view left on the screen: " + differs,
             &drawn);
    }
    say("mirn-snapshot --tick " + tick + " --camera " + place + " draws exactly the view left");
    start_program({"--tick", tick, "--camera", place}, "returned.log");
    const RgbImage returned = wait_for_first_view();
    keep("returned", returned);
    const std::string again = difference(last, returned);
    if (!again.empty()) {
        fail("mirn --tick " + tick + " --camera " + place +
                 " does not start at the view left: " + again,
             &last);
    }
    check_quit();
    say("mirn --tick " + tick + " --camera " + place + " starts at the view left");
}

void check_flight_round_trip() {
    if (run.options.snapshot_tool.empty()) {
        fail("the flight scenario needs --snapshot MIRN-SNAPSHOT");
    }
    start_screen();
    const std::string name = "flight.txt";
    remove_own(name);
    remove_own("flight.gif");
    const std::string path = in_out_dir(name);
    start_program({"--tick", std::to_string(FLIGHT_TICK), "--record", path});
    std::vector<RgbImage> screens = {check_first_view(FLIGHT_TICK)};
    if (std::filesystem::exists(path) || temporaries_of(name).size() != 1) {
        fail("while flying, " + name + " must not exist yet and one temporary file must");
    }
    int step = 0;
    for (const Move& move : FLIGHT_MOVES) {
        ++step;
        move_and_check(move, "move " + std::to_string(step) + " to " + position(move.x, move.y));
        screens.push_back(run.shots.back().image);
    }
    wait_for_pointer_home("after the last move");
    check_quit();
    expect_no_temporary(name, "after the program ended");
    check_recorded_file(path);
    check_picture(path, screens);
    check_interrupted_recording();
    check_closed_by_the_window_system();
}

void check_scaled_screen() {
    const int n = run.options.scale;
    start_screen();
    if (!run.options.automatic_scale) {
        check_refused_scale();
    }
    run.layout = screen_layout(run.server.width, run.server.height, n);
    start_program({"--tick", std::to_string(FLIGHT_TICK), "--scale",
                   run.options.automatic_scale ? "auto" : std::to_string(n)});
    check_first_view(FLIGHT_TICK);
    say(std::string(run.options.automatic_scale ? "--scale auto chose scale " : "--scale ") +
        std::to_string(n) + "; first screen: the view enlarged " + std::to_string(n) +
        " times at " + position(run.layout.view_left, run.layout.view_top) +
        ", black elsewhere, pointer home at " + position(run.layout.home_x, run.layout.home_y));

    // A move within the home pixel's block is no move at all: nothing changes, the pointer stays.
    // The next move is then measured from home, so a step taken for it would show in its frame.
    const int inside_x = run.layout.home_x + n - 1;
    const int inside_y = run.layout.home_y + n - 1;
    run_xdotool({"mousemove", std::to_string(inside_x), std::to_string(inside_y)});
    const Move after = {210 * n, 195 * n + n - 1};
    run_xdotool({"mousemove", std::to_string(after.x), std::to_string(after.y)});
    run.camera_x = (run.camera_x + 10) & CAMERA_MASK;
    run.camera_y = (run.camera_y + 5) & CAMERA_MASK;
    static Frame frame;
    render_view(run.seed, static_cast<std::int32_t>(run.camera_x),
                static_cast<std::int32_t>(run.camera_y), &frame);
    wait_for_screen("a move within the home pixel, then to " + position(after.x, after.y),
                    expected_screen(frame));

    // The far corners of blocks, and the display's last column and row, beyond the last block.
    const int right = run.layout.width - 1;
    const int bottom = run.layout.height - 1;
    const Move moves[] = {{190 * n + n - 1, 205 * n}, {0, 0}, {right, 0}, {right, bottom}};
    int step = 0;
    for (const Move& move : moves) {
        ++step;
        move_and_check(move, "move " + std::to_string(step) + " to " + position(move.x, move.y));
    }
    wait_for_pointer_home("after the last move");
    say("steering is in the smaller screen's pixels");
    check_repaint(run.shots.back().image);
    check_quit();
}
