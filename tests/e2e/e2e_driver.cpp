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
// --scenario picks others, for the Linux program's options (flight_scenarios.cpp): flight (a
// recorded flight against the animated picture made of it), play, autopilot and screensaver (moves
// that come by themselves, on a clock the test controls, the last in a window the test makes:
// timed_scenarios.cpp), scale (an enlarged screen),
// quit-race (q right after moves, many times, on one busy processor), display-changes (the
// window's size changing under a recording, then the X server killed) and return (a flight from
// --camera, the place named at its end, and the picture and the run that return there); and, with
// mirn.scr as --windows-exe and --windows-host, windows-screensaver, windows-preview and
// windows-settings (screensaver_scenarios.cpp).
// On failure it prints one line naming what differed and keeps the screenshots as PNG files in
// the output folder, where it replaces only files of its own; every child process is ended on
// every path.
#include "common/strict_decimal.h"
#include "harness/child_process.h"
#include "harness/world_search.h"
#include "harness/x_display.h"
#include "tests/e2e/e2e_run.h"
#include "tests/e2e/screen_report.h"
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

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(50);
constexpr auto XVFB_START = std::chrono::seconds(30);
constexpr auto WINE_PREFIX_START = std::chrono::seconds(300);
constexpr auto TOOL_RUN = std::chrono::seconds(20); // one xwd or xdotool run
constexpr auto STOP_GRACE = std::chrono::milliseconds(3000);

// The files a run writes into its output folder; nothing else there is touched.
const char* const LOG_FILES[] = {"xvfb.log",        "program.log", "wine.log",    "refused.log",
                                 "interrupted.log", "changes.log", "returned.log"};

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

void on_signal(int) {
    kill_all_children();
    _exit(2);
}

std::string hex_colour(const std::uint8_t* rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

// The view's part of a screenshot in frame layout (blue, green, red): the top-left display pixel
// of each of its blocks.
Frame view_of(const RgbImage& screen) {
    const ScreenLayout& layout = run.layout;
    Frame frame;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const std::size_t row = static_cast<std::size_t>(layout.view_top + y * layout.scale);
            const std::uint8_t* in =
                screen.rgb.data() +
                (row * static_cast<std::size_t>(screen.width) + layout.view_left +
                 static_cast<std::size_t>(x * layout.scale)) *
                    3;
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

// Pointer targets: small moves each way, large ones, the four corners, then enough moves to the
// lower left corner to take both coordinates below zero, where they must wrap.
std::vector<Move> moves() {
    std::vector<Move> list = {{210, 195}, {190, 205}, {201, 200}, {200, 199}, {520, 60},
                              {40, 400},  {0, 0},     {639, 0},   {0, 479},   {639, 479}};
    for (int i = 0; i < 9; ++i) {
        list.push_back({0, 479});
    }
    return list;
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
        wrapped_x = wrapped_x || (move.x < run.layout.home_x && run.camera_x > before_x);
        wrapped_y = wrapped_y || (move.y > run.layout.home_y && run.camera_y > before_y);
    }
    wait_for_pointer_home("after the last move");
    if (!wrapped_x || !wrapped_y) {
        fail("the move list no longer takes both camera coordinates across zero");
    }
    say("views after " + std::to_string(step) + " pointer moves match, camera now " +
        position(static_cast<int>(run.camera_x), static_cast<int>(run.camera_y)));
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

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(
        stderr,
        "mirn-e2e: %s\n"
        "usage: mirn-e2e [--out DIR] [--start-timeout S] [--step-timeout S]\n"
        "                [--workers N] [--env NAME=VALUE]...\n"
        "                [--scenario steering|flight|scale|quit-race|display-changes|return|\n"
        "                            screensaver|preview|settings]\n"
        "                [--screen WxH]\n"
        "                [--scale N | --auto-scale N]\n"
        "                [--snapshot MIRN-SNAPSHOT] [--windows-host HOST.exe]\n"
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
        } else if (arg == "--windows-host") {
            options.windows_host = argv[++i];
        } else if (arg == "--start-timeout") {
            options.start_timeout = std::chrono::seconds(number_argument(arg, argv[++i]));
        } else if (arg == "--step-timeout") {
            options.step_timeout = std::chrono::seconds(number_argument(arg, argv[++i]));
        } else if (arg == "--workers") {
            options.workers = number_argument(arg, argv[++i]);
        } else if (arg == "--env") {
            options.program_environment.push_back(argv[++i]);
        } else if (arg == "--scenario") {
            options.scenario = argv[++i];
        } else if (arg == "--screen") {
            const std::string size = argv[++i];
            const std::size_t cross = size.find('x');
            std::int64_t width = 0;
            std::int64_t height = 0;
            if (cross == std::string::npos ||
                parse_decimal(size.substr(0, cross), 1, 8192, &width) != DecimalResult::ok ||
                parse_decimal(size.substr(cross + 1), 1, 8192, &height) != DecimalResult::ok) {
                usage("--screen needs WxH, each 1..8192, got '" + size + "'");
            }
            options.screen_width = static_cast<int>(width);
            options.screen_height = static_cast<int>(height);
        } else if (arg == "--scale") {
            options.scale = number_argument(arg, argv[++i]);
        } else if (arg == "--auto-scale") {
            options.scale = number_argument(arg, argv[++i]);
            options.automatic_scale = true;
        } else if (arg == "--snapshot") {
            options.snapshot_tool = argv[++i];
        } else if (arg == "--test-clock") {
            options.test_clock_library = argv[++i];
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

// The designed program's checks, for the Linux and the Windows program alike.
void check_steering() {
    start_screen();
    if (run.options.wine_prefix) {
        prepare_wine_prefix();
    }
    start_program({});
    std::string error;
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
             position(CAMERA_START, CAMERA_START) + "; the screen shows " +
             describe_screen(first, run.layout));
    }
    say("first view is world " + std::to_string(seed) + " (searched in " +
        std::to_string(search_ms.count()) + " ms by " + std::to_string(run.options.workers) +
        " processes)");
    static Frame frame;
    render_view(seed, CAMERA_START, CAMERA_START, &frame);
    const RgbImage start_view = expected_screen(frame);
    const std::string start_difference = difference(start_view, first);
    if (!start_difference.empty()) {
        fail("first screen: " + start_difference, &start_view);
    }
    wait_for_pointer_home("after start-up");
    say("first screen: black with the view at " +
        position(run.layout.view_left, run.layout.view_top) + ", pointer hidden at " +
        position(run.layout.home_x, run.layout.home_y));

    run.seed = seed;
    check_moves();
    const RgbImage last_screen = run.shots.back().image;
    check_repaint(last_screen);
    check_keys_without_character();
    check_quit();
}

// The scenarios --scenario chooses from.
const struct Scenario {
    const char* name;
    void (*check)();
} SCENARIOS[] = {{"steering", check_steering},
                 {"flight", check_flight_round_trip},
                 {"scale", check_scaled_screen},
                 {"quit-race", check_quit_race},
                 {"display-changes", check_display_changes},
                 {"return", check_return},
                 {"play", check_played_flight},
                 {"autopilot", check_autopilot},
                 {"screensaver", check_screensaver},
                 {"windows-screensaver", check_screensaver_full_screen},
                 {"windows-preview", check_screensaver_preview},
                 {"windows-settings", check_screensaver_settings}};

} // namespace

Run run;

void say(const std::string& line) {
    std::printf("mirn-e2e: %s\n", line.c_str());
    std::fflush(stdout);
}

[[noreturn]] void fail(const std::string& what, const RgbImage* expected) {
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

void keep(const std::string& label, const RgbImage& image) {
    run.shots.push_back({label, image});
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

RgbImage expected_screen(const Frame& frame) {
    const ScreenLayout& layout = run.layout;
    RgbImage screen;
    screen.width = layout.width;
    screen.height = layout.height;
    screen.rgb.assign(static_cast<std::size_t>(layout.width) * layout.height * 3, 0);
    for (int y = 0; y < FRAME_HEIGHT * layout.scale; ++y) {
        for (int x = 0; x < FRAME_WIDTH * layout.scale; ++x) {
            // blue, green, red
            const std::uint8_t* in =
                frame.bytes + (y / layout.scale) * FRAME_STRIDE + (x / layout.scale) * 3;
            std::uint8_t* out =
                screen.rgb.data() + (static_cast<std::size_t>(layout.view_top + y) * layout.width +
                                     layout.view_left + x) *
                                        3;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return screen;
}

std::string difference(const RgbImage& expected, const RgbImage& got) {
    const ScreenLayout& layout = run.layout;
    if (got.width != expected.width || got.height != expected.height) {
        return "the screen is " + std::to_string(got.width) + " x " + std::to_string(got.height) +
               ", expected " + std::to_string(expected.width) + " x " +
               std::to_string(expected.height);
    }
    int first = -1;
    int count = 0;
    for (int i = 0; i < expected.width * expected.height; ++i) {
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
    const int x = first % expected.width;
    const int y = first / expected.width;
    const int view_x = x - layout.view_left;
    const int view_y = y - layout.view_top;
    const bool in_view = view_x >= 0 && view_x < FRAME_WIDTH * layout.scale && view_y >= 0 &&
                         view_y < FRAME_HEIGHT * layout.scale;
    const std::string where = in_view ? "view pixel " +
                                            position(view_x / layout.scale, view_y / layout.scale) +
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
        seen = "the screen showed " + describe_screen(previous, run.layout);
        if (previous.rgb != before_previous.rgb) {
            seen += ", and it was still changing";
        }
    }
    fail("no stable view at " + position(run.layout.view_left, run.layout.view_top) + " within " +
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

void wait_for_pointer_home(const std::string& when) {
    const int home_x = run.layout.home_x;
    const int home_y = run.layout.home_y;
    const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
    PointerState pointer{};
    std::string error;
    for (;;) {
        require_running(when);
        if (!query_pointer(run.server, Clock::now() + TOOL_RUN, &pointer, &error)) {
            fail(error);
        }
        const bool home = pointer.x == home_x && pointer.y == home_y;
        const bool hidden = pointer.visible_pixels == 0;
        if (home && hidden) {
            return;
        }
        if (Clock::now() >= deadline) {
            if (!home) {
                fail("pointer at " + position(pointer.x, pointer.y) + " " + when +
                     ", expected it put back at " + position(home_x, home_y));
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

void move_and_check(const Move& move, const std::string& label) {
    const ScreenLayout& layout = run.layout;
    wait_for_pointer_home("before " + label);
    run_xdotool({"mousemove", std::to_string(move.x), std::to_string(move.y)});
    // The offset in the program's own pixels from its home, (200, 200).
    const int dx = program_pixel(move.x, layout.width, layout.scale) - 200;
    const int dy = program_pixel(move.y, layout.height, layout.scale) - 200;
    run.camera_x =
        (run.camera_x + static_cast<std::uint32_t>(dx)) & static_cast<std::uint32_t>(CAMERA_MASK);
    run.camera_y =
        (run.camera_y - static_cast<std::uint32_t>(dy)) & static_cast<std::uint32_t>(CAMERA_MASK);
    static Frame frame;
    render_view(run.seed, static_cast<std::int32_t>(run.camera_x),
                static_cast<std::int32_t>(run.camera_y), &frame);
    wait_for_screen(label + ", camera " +
                        position(static_cast<int>(run.camera_x), static_cast<int>(run.camera_y)),
                    expected_screen(frame));
}

void check_repaint(const RgbImage& last_screen) {
    ChildCommand cover;
    cover.argv = {"xlogo", "-geometry",
                  std::to_string(run.layout.width) + "x" + std::to_string(run.layout.height) +
                      "+0+0"};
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

void start_screen() {
    std::string error;
    if (!start_xvfb(run.options.out_dir + "/xvfb.log", Clock::now() + XVFB_START, &run.server,
                    &error, run.options.screen_width, run.options.screen_height)) {
        fail(error);
    }
    run.layout = screen_layout(run.server.width, run.server.height, 1);
    say("virtual screen " + run.server.display + " (" + std::to_string(run.server.width) + " x " +
        std::to_string(run.server.height) + " x 24)");
}

void start_program(const std::vector<std::string>& extra_arguments, const std::string& log_name,
                   int stderr_fd) {
    ChildCommand program;
    program.argv = run.options.program;
    program.argv.insert(program.argv.end(), extra_arguments.begin(), extra_arguments.end());
    program.environment = {"DISPLAY=" + run.server.display};
    if (run.options.wine_prefix) {
        const std::vector<std::string> wine = wine_environment();
        program.environment.insert(program.environment.end(), wine.begin(), wine.end());
    }
    program.environment.insert(program.environment.end(), run.options.program_environment.begin(),
                               run.options.program_environment.end());
    program.log_path = run.options.out_dir + "/" + log_name;
    program.stderr_fd = stderr_fd;
    std::string error;
    run.program = start_child(program, &error);
    if (run.program < 0) {
        fail(error);
    }
    say("started " + join_command(program.argv));
}

int wait_for_exit(const std::string& what) {
    int status = 0;
    if (!wait_child(run.program, Clock::now() + run.options.step_timeout, &status)) {
        fail("still running " + std::to_string(run.options.step_timeout.count()) + " s " + what);
    }
    run.program = -1;
    return status;
}

void check_quit() {
    run_xdotool({"key", "q"});
    const int status = wait_for_exit("after the key q");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("after the key q the program ended with " + describe_status(status) +
             ", expected exit code 0");
    }
    say("the key q ends the program with exit code 0");
}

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

    for (const Scenario& scenario : SCENARIOS) {
        if (run.options.scenario == scenario.name) {
            scenario.check();
            clean_up();
            say("passed");
            return 0;
        }
    }
    usage("unknown scenario '" + run.options.scenario + "'");
}
