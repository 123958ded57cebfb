// mirn-e2e [options] -- PROGRAM ARGS...
//
// Runs the viewer on a private virtual X screen and checks what it shows, pixel for pixel:
//   1. the first view is stable and is exactly some world seen from the start camera (the world is
//      found by rendering every distinct world), on an otherwise black screen;
//   2. after each of a series of pointer moves (small, large, to every corner, and enough to wrap
//      both camera coordinates below zero) the pointer is back at (200, 200) and the screen shows
//      exactly the expected frame: camera_x += x - 200, camera_y -= y - 200, both modulo 65536;
//   3. after another window has covered the whole screen and gone, the screen is repainted exactly;
//   4. keys without a character leave the program running and change nothing: the move sent
//      after them gives exactly its frame;
//   5. the character key q ends it with exit code 0.
// Throughout, the pointer must be hidden: the server's current cursor image has no visible pixel.
// The same scenario serves the Linux program and the Windows program under Wine (--windows-exe).
// On failure it prints one line naming what differed and keeps the screenshots as PNG files in
// the output folder, where it replaces only files of its own; every child process is ended on
// every path.
#include "common/strict_decimal.h"
#include "tests/child_process.h"
#include "tests/e2e/screen_report.h"
#include "tests/e2e/world_search.h"
#include "tests/e2e/x_display.h"
#include "tools/image_file.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int HOME_X = 200; // where the program keeps the pointer
constexpr int HOME_Y = 200;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(50);
constexpr auto XVFB_START = std::chrono::seconds(30);
constexpr auto WINE_PREFIX_START = std::chrono::seconds(300);
constexpr auto TOOL_RUN = std::chrono::seconds(20); // one xwd or xdotool run
constexpr auto STOP_GRACE = std::chrono::milliseconds(3000);

// The files a run writes into its output folder; nothing else there is touched.
const char* const LOG_FILES[] = {"xvfb.log", "program.log", "wine.log"};

struct Options {
    std::string out_dir = "e2e-out";
    bool wine_prefix = false;
    std::string windows_exe;                 // run under Wine in a fresh prefix; must exist
    std::chrono::seconds start_timeout{120}; // until the first view
    std::chrono::seconds step_timeout{30};   // until each later expected screen or the exit
    int workers = 0;                         // world search processes; 0: one per core
    std::vector<std::string> program_environment;
    std::vector<std::string> program;
};

// A screenshot kept for the failure report.
struct Shot {
    std::string label;
    RgbImage image;
};

// The run's state, in one place so that every exit path can clean it up.
struct Run {
    Options options;
    XServer server;
    pid_t program = -1;
    std::string wine_prefix_dir;
    std::vector<Shot> shots;
    std::uint32_t seed = 0; // the world on the screen, once found
    std::uint32_t camera_x = CAMERA_START;
    std::uint32_t camera_y = CAMERA_START;
};

Run run;

void say(const std::string& line) {
    std::printf("mirn-e2e: %s\n", line.c_str());
    std::fflush(stdout);
}

std::vector<std::string> wine_environment() {
    return {"WINEPREFIX=" + run.wine_prefix_dir, "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
}

void clean_up() {
    if (run.program > 0) {
        stop_child(run.program, std::chrono::milliseconds(STOP_GRACE));
        run.program = -1;
    }
    if (!run.wine_prefix_dir.empty()) {
        ChildCommand kill_server;
        kill_server.argv = {"wineserver", "-k"};
        kill_server.environment = wine_environment();
        kill_server.output = ChildOutput::discard;
        std::string ignored;
        ChildCommand wait_server = kill_server;
        wait_server.argv = {"wineserver", "-w"};
        run_command(kill_server, Clock::now() + TOOL_RUN, &ignored);
        run_command(wait_server, Clock::now() + TOOL_RUN, &ignored);
        std::error_code error;
        std::filesystem::remove_all(run.wine_prefix_dir, error);
        run.wine_prefix_dir.clear();
    }
    if (run.server.pid > 0) {
        stop_child(run.server.pid, std::chrono::milliseconds(STOP_GRACE));
        run.server.pid = -1;
    }
}

// "07-move-5-to-520-60-camera-1321-1141.png": the shot's place in the run and its label, in
// characters that need no quoting.
std::string png_name(std::size_t index, const std::string& label) {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%02zu", index + 1);
    std::string name = prefix;
    name += '-';
    for (char c : label) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (plain) {
            name += c;
        } else if (name.back() != '-') {
            name += '-';
        }
    }
    if (name.back() == '-') {
        name.pop_back();
    }
    return name + ".png";
}

// True for the names png_name gives: two or more digits, a dash, anything, ".png".
bool is_shot_name(const std::string& name) {
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])) != 0) {
        ++digits;
    }
    return digits >= 2 && digits < name.size() && name[digits] == '-' && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".png") == 0;
}

// Makes the output folder if needed and removes what an earlier run left in it: its screenshots
// and logs, and nothing else.
bool prepare_out_dir(const std::string& dir, std::string* error) {
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    if (failure) {
        *error = "cannot make the output folder " + dir + ": " + failure.message();
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, failure)) {
        const std::string name = entry.path().filename().string();
        bool own = is_shot_name(name);
        for (const char* log : LOG_FILES) {
            own = own || name == log;
        }
        if (own && entry.is_regular_file()) {
            std::filesystem::remove(entry.path(), failure);
        }
        if (failure) {
            break;
        }
    }
    if (failure) {
        *error = "cannot clear the earlier run's files in " + dir + ": " + failure.message();
        return false;
    }
    return true;
}

// Ends the run: one line naming the fault, the screenshots (and the expected screen) saved.
[[noreturn]] void fail(const std::string& what, const RgbImage* expected = nullptr) {
    if (expected != nullptr) {
        run.shots.push_back({"expected", *expected});
    }
    std::string saved = "; screenshots in " + run.options.out_dir;
    for (std::size_t i = 0; i < run.shots.size(); ++i) {
        const Shot& shot = run.shots[i];
        const std::string path =
            (std::filesystem::path(run.options.out_dir) / png_name(i, shot.label)).string();
        std::string error;
        if (!write_image_file(path, shot.image.width, shot.image.height, PixelFormat::rgb24,
                              shot.image.rgb.data(), &error)) {
            saved = "; could not keep the screenshots: " + error;
            break;
        }
    }
    if (run.shots.empty()) {
        saved = "; logs in " + run.options.out_dir;
    }
    std::printf("mirn-e2e: FAILED: %s%s\n", what.c_str(), saved.c_str());
    std::fflush(stdout);
    clean_up();
    std::exit(1);
}

void on_signal(int) {
    kill_all_children();
    _exit(2);
}

void keep(const std::string& label, const RgbImage& image) {
    run.shots.push_back({label, image});
}

std::string hex_colour(const std::uint8_t* rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

// The whole screen as the program must show it: black, with frame at the view's place.
RgbImage expected_screen(const Frame& frame) {
    RgbImage screen;
    screen.width = SCREEN_WIDTH;
    screen.height = SCREEN_HEIGHT;
    screen.rgb.assign(std::size_t{SCREEN_WIDTH} * SCREEN_HEIGHT * 3, 0);
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const std::uint8_t* in = frame.bytes + y * FRAME_STRIDE + x * 3; // blue, green, red
            std::uint8_t* out =
                screen.rgb.data() + ((VIEW_TOP + y) * SCREEN_WIDTH + VIEW_LEFT + x) * 3;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return screen;
}

// The view's part of a screenshot in frame layout (blue, green, red).
Frame view_of(const RgbImage& screen) {
    Frame frame;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const std::uint8_t* in =
                screen.rgb.data() + ((VIEW_TOP + y) * SCREEN_WIDTH + VIEW_LEFT + x) * 3;
            std::uint8_t* out = frame.bytes + y * FRAME_STRIDE + x * 3;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return frame;
}

bool view_shows_something(const RgbImage& screen) {
    const Frame view = view_of(screen);
    for (std::uint8_t byte : view.bytes) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

// The first pixel where got differs from expected, and how many differ; "" when equal.
std::string difference(const RgbImage& expected, const RgbImage& got) {
    int first = -1;
    int count = 0;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        const std::uint8_t* e = expected.rgb.data() + i * 3;
        const std::uint8_t* g = got.rgb.data() + i * 3;
        if (e[0] != g[0] || e[1] != g[1] || e[2] != g[2]) {
            first = first < 0 ? i : first;
            ++count;
        }
    }
    if (first < 0) {
        return "";
    }
    const int x = first % SCREEN_WIDTH;
    const int y = first / SCREEN_WIDTH;
    const bool in_view = x >= VIEW_LEFT && x < VIEW_LEFT + FRAME_WIDTH && y >= VIEW_TOP &&
                         y < VIEW_TOP + FRAME_HEIGHT;
    const std::string where = in_view ? "view pixel " + position(x - VIEW_LEFT, y - VIEW_TOP) +
                                            " at screen " + position(x, y)
                                      : "screen pixel " + position(x, y) + " outside the view";
    return where + " expected " + hex_colour(expected.rgb.data() + first * 3) + ", got " +
           hex_colour(got.rgb.data() + first * 3) + " (" + std::to_string(count) +
           " pixels differ)";
}

void require_running(const std::string& when) {
    int status = 0;
    if (!child_running(run.program, &status)) {
        run.program = -1;
        fail("the program ended " + when + " (" + describe_status(status) + ")");
    }
}

RgbImage screenshot(Clock::time_point deadline) {
    RgbImage image;
    std::string error;
    if (!take_screenshot(run.server, std::min(deadline, Clock::now() + TOOL_RUN), &image, &error)) {
        fail("screenshot: " + error);
    }
    return image;
}

// Polls until two screenshots in a row are identical and show something in the view.
RgbImage wait_for_first_view() {
    const Clock::time_point deadline = Clock::now() + run.options.start_timeout;
    RgbImage previous;
    RgbImage before_previous;
    while (Clock::now() < deadline) {
        require_running("before showing a stable view");
        RgbImage shot = screenshot(deadline + TOOL_RUN);
        if (shot.rgb == previous.rgb && view_shows_something(shot)) {
            return shot;
        }
        before_previous = std::move(previous);
        previous = std::move(shot);
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    std::string seen = "no screenshot was taken";
    if (!previous.rgb.empty()) {
        keep("last", previous);
        seen = "the screen showed " + describe_screen(previous);
        if (previous.rgb != before_previous.rgb) {
            seen += ", and it was still changing";
        }
    }
    fail("no stable view at " + position(VIEW_LEFT, VIEW_TOP) + " within " +
         std::to_string(run.options.start_timeout.count()) + " s: " + seen);
}

// Polls until the screen equals expected; at the deadline reports the last difference.
void wait_for_screen(const std::string& label, const RgbImage& expected) {
    const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
    RgbImage shot;
    do {
        require_running("while waiting for " + label);
        shot = screenshot(deadline + TOOL_RUN);
        if (shot.rgb == expected.rgb) {
            keep(label, shot);
            return;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    } while (Clock::now() < deadline);
    // Report a settled screen, one that two screenshots in a row agree on, rather than one caught
    // while a frame was being copied.
    const Clock::time_point settle_deadline = Clock::now() + run.options.step_timeout;
    RgbImage again = screenshot(settle_deadline);
    while (again.rgb != shot.rgb && Clock::now() < settle_deadline) {
        shot = std::move(again);
        std::this_thread::sleep_for(POLL_INTERVAL);
        again = screenshot(settle_deadline);
    }
    keep(label, again);
    fail(label + ": " + difference(expected, again), &expected);
}

// Polls until the program has put the pointer back at (200, 200), hidden.
void wait_for_pointer_home(const std::string& when) {
    const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
    PointerState pointer{};
    std::string error;
    for (;;) {
        require_running(when);
        if (!query_pointer(run.server, Clock::now() + TOOL_RUN, &pointer, &error)) {
            fail(error);
        }
        const bool home = pointer.x == HOME_X && pointer.y == HOME_Y;
        const bool hidden = pointer.visible_pixels == 0;
        if (home && hidden) {
            return;
        }
        if (Clock::now() >= deadline) {
            if (!home) {
                fail("pointer at " + position(pointer.x, pointer.y) + " " + when +
                     ", expected it put back at " + position(HOME_X, HOME_Y));
            }
            fail("the pointer shows " + when + ": its cursor image (" +
                 std::to_string(pointer.cursor_width) + " x " +
                 std::to_string(pointer.cursor_height) + ") has " +
                 std::to_string(pointer.visible_pixels) + " visible pixels, expected none");
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

void run_xdotool(const std::vector<std::string>& args) {
    std::string error;
    if (!xdotool(run.server, args, Clock::now() + TOOL_RUN, &error)) {
        fail(error);
    }
}

// Pointer targets: small moves each way, large ones, the four corners, then enough moves to the
// lower left corner to take both coordinates below zero, where they must wrap.
struct Move {
    int x;
    int y;
};

std::vector<Move> moves() {
    std::vector<Move> list = {{210, 195}, {190, 205}, {201, 200}, {200, 199}, {520, 60},
                              {40, 400},  {0, 0},     {639, 0},   {0, 479},   {639, 479}};
    for (int i = 0; i < 9; ++i) {
        list.push_back({0, 479});
    }
    return list;
}

// Moves the pointer to move's target and expects the frame of the camera moved by its offset
// from home, wrapping at 65536.
void move_and_check(const Move& move, const std::string& label) {
    wait_for_pointer_home("before " + label);
    run_xdotool({"mousemove", std::to_string(move.x), std::to_string(move.y)});
    run.camera_x = (run.camera_x + static_cast<std::uint32_t>(move.x - HOME_X)) &
                   static_cast<std::uint32_t>(CAMERA_MASK);
    run.camera_y = (run.camera_y - static_cast<std::uint32_t>(move.y - HOME_Y)) &
                   static_cast<std::uint32_t>(CAMERA_MASK);
    static Frame frame;
    render_view(run.seed, static_cast<std::int32_t>(run.camera_x),
                static_cast<std::int32_t>(run.camera_y), &frame);
    wait_for_screen(label + ", camera " +
                        position(static_cast<int>(run.camera_x), static_cast<int>(run.camera_y)),
                    expected_screen(frame));
}

void check_moves() {
    bool wrapped_x = false;
    bool wrapped_y = false;
    int step = 0;
    for (const Move& move : moves()) {
        ++step;
        const std::uint32_t before_x = run.camera_x;
        const std::uint32_t before_y = run.camera_y;
        move_and_check(move, "move " + std::to_string(step) + " to " + position(move.x, move.y));
        wrapped_x = wrapped_x || (move.x < HOME_X && run.camera_x > before_x);
        wrapped_y = wrapped_y || (move.y > HOME_Y && run.camera_y > before_y);
    }
    wait_for_pointer_home("after the last move");
    if (!wrapped_x || !wrapped_y) {
        fail("the move list no longer takes both camera coordinates across zero");
    }
    say("views after " + std::to_string(step) + " pointer moves match, camera now " +
        position(static_cast<int>(run.camera_x), static_cast<int>(run.camera_y)));
}

// Covers the whole screen with another window, removes it, and expects the program to repaint
// what was covered: the black screen and the last frame, exactly as before.
void check_repaint(const RgbImage& last_screen) {
    ChildCommand cover;
    cover.argv = {"xlogo", "-geometry", "640x480+0+0"};
    cover.environment = {"DISPLAY=" + run.server.display};
    cover.output = ChildOutput::discard;
    std::string error;
    const pid_t cover_pid = start_child(cover, &error);
    if (cover_pid < 0) {
        fail(error);
    }
    const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
    RgbImage shot = screenshot(deadline + TOOL_RUN);
    while (shot.rgb == last_screen.rgb && Clock::now() < deadline) {
        std::this_thread::sleep_for(POLL_INTERVAL);
        shot = screenshot(deadline + TOOL_RUN);
    }
    stop_child(cover_pid, STOP_GRACE);
    if (shot.rgb == last_screen.rgb) {
        fail("a covering window (xlogo) never appeared on the screen");
    }
    keep("covered", shot);
    wait_for_screen("repaint after a covering window went away", last_screen);
    say("after a covering window goes away the screen is repainted exactly");
}

// Keys without a character, then a move: the move's frame can only come once every key before
// it has been handled, and it is exactly the frame of the move alone when no key quit the
// program or changed the camera.
void check_keys_without_character() {
    const std::vector<std::string> keys = {"Right", "F5", "Shift_L"};
    wait_for_pointer_home("before the keys without a character");
    for (const std::string& key : keys) {
        run_xdotool({"key", key});
    }
    move_and_check({230, 180}, "move after the keys Right, F5 and Shift_L");
    say("keys without a character leave the program running and change nothing");
}

void check_quit() {
    run_xdotool({"key", "q"});
    int status = 0;
    if (!wait_child(run.program, Clock::now() + run.options.step_timeout, &status)) {
        fail("still running " + std::to_string(run.options.step_timeout.count()) +
             " s after the key q");
    }
    run.program = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("after the key q the program ended with " + describe_status(status) +
             ", expected exit code 0");
    }
    say("the key q ends the program with exit code 0");
}

void prepare_wine_prefix() {
    std::string dir = (std::filesystem::temp_directory_path() / "mirn-wine-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        fail("cannot make a temporary Wine prefix folder");
    }
    run.wine_prefix_dir = dir;
    ChildCommand boot;
    boot.argv = {"wineboot", "-i"};
    boot.environment = wine_environment();
    boot.environment.push_back("DISPLAY=" + run.server.display);
    boot.log_path = run.options.out_dir + "/wine.log";
    const Clock::time_point start = Clock::now();
    std::string error;
    if (!run_command(boot, start + WINE_PREFIX_START, &error)) {
        fail("creating the Wine prefix: " + error);
    }
    say("fresh Wine prefix " + dir + " ready after " +
        std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()) +
        " s");
}

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr,
                 "mirn-e2e: %s\n"
                 "usage: mirn-e2e [--out DIR] [--start-timeout S] [--step-timeout S]\n"
                 "                [--workers N] [--env NAME=VALUE]...\n"
                 "                {--windows-exe EXE | [--wine-prefix] -- PROGRAM [ARGS...]}\n",
                 problem.c_str());
    std::exit(2);
}

int number_argument(const std::string& option, const char* text) {
    std::int64_t value = 0;
    if (parse_decimal(text, 0, 100000, &value) != DecimalResult::ok) {
        usage(option + " needs a whole number up to 100000, got '" + text + "'");
    }
    return static_cast<int>(value);
}

Options parse_options(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--wine-prefix") {
            options.wine_prefix = true;
        } else if (!has_value) {
            usage("unknown option or missing value: " + arg);
        } else if (arg == "--out") {
            options.out_dir = argv[++i];
        } else if (arg == "--windows-exe") {
            options.windows_exe = argv[++i];
            options.wine_prefix = true;
        } else if (arg == "--start-timeout") {
            options.start_timeout = std::chrono::seconds(number_argument(arg, argv[++i]));
        } else if (arg == "--step-timeout") {
            options.step_timeout = std::chrono::seconds(number_argument(arg, argv[++i]));
        } else if (arg == "--workers") {
            options.workers = number_argument(arg, argv[++i]);
        } else if (arg == "--env") {
            options.program_environment.push_back(argv[++i]);
        } else {
            usage("unknown option " + arg);
        }
    }
    options.program.assign(argv + i, argv + argc);
    if (!options.windows_exe.empty()) {
        if (!options.program.empty()) {
            usage("--windows-exe takes no program after --");
        }
        options.program = {"wine", options.windows_exe};
    }
    if (options.program.empty()) {
        usage("no program given after --, nor --windows-exe");
    }
    if (options.workers == 0) {
        // One per core this process may run on, which under taskset or a container can be fewer
        // than the machine has.
        cpu_set_t cores;
        CPU_ZERO(&cores);
        options.workers = sched_getaffinity(0, sizeof cores, &cores) == 0
                              ? CPU_COUNT(&cores)
                              : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    run.options = parse_options(argc, argv);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(sig, on_signal);
    }
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    if (!prepare_out_dir(run.options.out_dir, &error)) {
        usage(error);
    }
    if (!run.options.windows_exe.empty() && !std::filesystem::exists(run.options.windows_exe)) {
        fail(run.options.windows_exe +
             " does not exist: build the Windows program first with `cmake --preset windows && "
             "cmake --build --preset windows`, or run scripts/test.sh");
    }

    if (!start_xvfb(run.options.out_dir + "/xvfb.log", Clock::now() + XVFB_START, &run.server,
                    &error)) {
        fail(error);
    }
    say("virtual screen " + run.server.display + " (640 x 480 x 24)");
    if (run.options.wine_prefix) {
        prepare_wine_prefix();
    }

    ChildCommand program;
    program.argv = run.options.program;
    program.environment = {"DISPLAY=" + run.server.display};
    if (run.options.wine_prefix) {
        const std::vector<std::string> wine = wine_environment();
        program.environment.insert(program.environment.end(), wine.begin(), wine.end());
    }
    program.environment.insert(program.environment.end(), run.options.program_environment.begin(),
                               run.options.program_environment.end());
    program.log_path = run.options.out_dir + "/program.log";
    run.program = start_child(program, &error);
    if (run.program < 0) {
        fail(error);
    }
    say("started " + join_command(run.options.program));

    const RgbImage first = wait_for_first_view();
    keep("first-view", first);
    const Clock::time_point search_start = Clock::now();
    std::uint32_t seed = 0;
    if (!find_world_seed(view_of(first), run.options.workers, &seed, &error)) {
        fail(error);
    }
    const auto search_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - search_start);
    if (seed == 0) {
        fail("the first view is no world seen from the start camera " +
             position(CAMERA_START, CAMERA_START) + "; the screen shows " + describe_screen(first));
    }
    say("first view is world " + std::to_string(seed) + " (searched in " +
        std::to_string(search_ms.count()) + " ms by " + std::to_string(run.options.workers) +
        " processes)");
    static Frame frame;
    render_view(seed, CAMERA_START, CAMERA_START, &frame);
    const RgbImage start_screen = expected_screen(frame);
    const std::string start_difference = difference(start_screen, first);
    if (!start_difference.empty()) {
        fail("first screen: " + start_difference, &start_screen);
    }
    wait_for_pointer_home("after start-up");
    say("first screen: black with the view at " + position(VIEW_LEFT, VIEW_TOP) +
        ", pointer hidden at " + position(HOME_X, HOME_Y));

    run.seed = seed;
    check_moves();
    const RgbImage last_screen = run.shots.back().image;
    check_repaint(last_screen);
    check_keys_without_character();
    check_quit();
    clean_up();
    say("passed");
    return 0;
}
