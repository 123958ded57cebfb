// mirn-move-cost [--moves N] [--rounds N] [--screen WxH] [--out DIR] [--floor PROGRAM] [PROGRAM]
//
// What one mouse move costs the Linux viewer, measured end to end on a private virtual X screen,
// beside what it costs the least program that does what a move needs (mirn-move-floor). Each run
// starts Xvfb and one program (PROGRAM, by default the mirn beside this tool, or the floor), sends
// N pointer moves (500 by default), then ends the program with the key q. Every move is one frame:
// the next move is sent only after the program has put the pointer back home, so no two moves
// merge into one. The program's CPU time (all its threads, from the scheduler's count in
// nanoseconds: the user and system split of /proc is counted in 10 ms ticks, too coarse for a run
// of a few hundred moves), its context switches
// and the X server's CPU time are read from /proc before the first and after the last move; the
// program's peak resident memory is read before it quits.
//
// A round is one run of the viewer and one of the floor, right after each other, so both see the
// same machine; each round gives one ratio of each figure (viewer / floor). Every figure is
// printed as the median and the range over the rounds (15 by default), and so is every ratio.
//
// PROGRAM must be the viewer itself, not a script that starts it: its process is the one read.
// The world differs from run to run (the viewer grows it from the clock), and the machine may be
// busy: the medians of the per-round ratios are the figures to compare. Not a test: nothing here
// passes or fails on a figure.
#include "common/strict_decimal.h"
#include "harness/child_process.h"
#include "harness/x_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int HOME_X = 200; // where the viewer puts the pointer back after every move
constexpr int HOME_Y = 200;
// Every move goes to the same point off home: 13/16 cell sideways and 11/16 cell forwards, a
// glide over hills and valleys, about 1,600 cells sideways in 2,000 moves.
constexpr int MOVE_X = HOME_X + 13;
constexpr int MOVE_Y = HOME_Y - 11;
constexpr auto XVFB_START = std::chrono::seconds(30);
constexpr auto VIEWER_START = std::chrono::seconds(60);  // until the pointer is first home
constexpr auto MOVE_DEADLINE = std::chrono::seconds(10); // one move and its return home
constexpr auto FIRST_MOVE_RETRY = std::chrono::seconds(2);
constexpr auto QUIT_DEADLINE = std::chrono::seconds(30);
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(10);
constexpr auto STOP_GRACE = std::chrono::milliseconds(3000);

struct Options {
    int moves = 500;
    int rounds = 15;
    int screen_width = SCREEN_WIDTH;
    int screen_height = SCREEN_HEIGHT;
    std::string out_dir = "move-cost-out";
    std::string program;
    std::string floor;
};

// One run's figures.
struct RunResult {
    double viewer_us_per_move;
    double server_us_per_move;
    double wall_us_per_move;
    double switches_per_move; // voluntary and involuntary, all the program's threads
    long peak_rss_kb;
};

// The children of the current run, so that every exit path can end them.
struct Children {
    XServer server;
    pid_t viewer = -1;
    Display* connection = nullptr;
    int input_extension = 0; // the X Input extension's major opcode on that connection
    std::string out_dir;     // the run's logs
};

Children children;

void clean_up() {
    if (children.connection != nullptr) {
        XCloseDisplay(children.connection);
        children.connection = nullptr;
    }
    if (children.viewer > 0) {
        stop_child(children.viewer, STOP_GRACE);
        children.viewer = -1;
    }
    if (children.server.pid > 0) {
        stop_child(children.server.pid, STOP_GRACE);
        children.server.pid = -1;
    }
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mirn-move-cost: %s (logs in %s)\n", what.c_str(),
                 children.out_dir.c_str());
    clean_up();
    std::exit(1);
}

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr,
                 "mirn-move-cost: %s\n"
                 "usage: mirn-move-cost [--moves N] [--rounds N] [--screen WxH] [--out DIR] "
                 "[--floor PROGRAM] [PROGRAM]\n",
                 problem.c_str());
    std::exit(2);
}

void on_signal(int) {
    kill_all_children();
    _exit(2);
}

// An X error (a window gone while it was looked at) is noted, not fatal: the next wait fails
// with a message instead.
int note_x_error(Display*, XErrorEvent*) {
    return 0;
}

// Nanoseconds on a processor for every thread of process pid, from the scheduler's own count.
long long cpu_ns(pid_t pid) {
    long long total = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        long long on_cpu = 0;
        if (stat >> on_cpu) {
            total += on_cpu;
        }
    }
    if (error) {
        fail("cannot read " + tasks.string() + ": " + error.message());
    }
    return total;
}

// The peak resident set of process pid so far, in KB (VmHWM).
long peak_rss_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // "VmHWM:   10240 kB"
        const std::size_t digits = line.find_first_not_of(" \t", 6);
        const std::size_t end = line.find(' ', digits);
        std::int64_t kb = 0;
        if (line.rfind("VmHWM:", 0) == 0 && digits != std::string::npos &&
            parse_decimal(std::string_view(line).substr(digits, end - digits), 0, INT64_MAX, &kb) ==
                DecimalResult::ok) {
            return static_cast<long>(kb);
        }
    }
    fail("no VmHWM in /proc/" + std::to_string(pid) + "/status");
}

// Context switches of every thread of process pid so far, voluntary and involuntary.
long long context_switches(pid_t pid) {
    long long total = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos || line.find("ctxt_switches") == std::string::npos) {
                continue;
            }
            const std::size_t digits = line.find_first_not_of(" \t", colon + 1);
            std::int64_t count = 0;
            if (digits != std::string::npos &&
                parse_decimal(std::string_view(line).substr(digits), 0, INT64_MAX, &count) ==
                    DecimalResult::ok) {
                total += count;
            }
        }
    }
    if (error) {
        fail("cannot read " + tasks.string() + ": " + error.message());
    }
    return total;
}

void require_viewer_running(const std::string& when) {
    int status = 0;
    if (!child_running(children.viewer, &status)) {
        children.viewer = -1;
        fail("the viewer ended " + when + " (" + describe_status(status) + ")");
    }
}

// Waits until the viewer has first put the pointer home; returns its window, the one under the
// pointer there.
Window wait_for_viewer_window() {
    const Clock::time_point deadline = Clock::now() + VIEWER_START;
    const Window root = DefaultRootWindow(children.connection);
    for (;;) {
        require_viewer_running("before putting the pointer home");
        Window root_return = 0;
        Window child = 0;
        int x = 0, y = 0, window_x = 0, window_y = 0;
        unsigned int buttons = 0;
        XQueryPointer(children.connection, root, &root_return, &child, &x, &y, &window_x, &window_y,
                      &buttons);
        if (x == HOME_X && y == HOME_Y && child != 0) {
            return child;
        }
        if (Clock::now() >= deadline) {
            fail("the viewer did not put the pointer home within " +
                 std::to_string(VIEWER_START.count()) + " s");
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

// Asks for the pointer's motion over the viewer's window. The viewer's SDL takes motion through the
// X Input extension (version 2), and a window whose motion goes out that way sends no core motion
// events to anyone, so this client asks for the same kind.
void watch_motion(Window window) {
    int first_event = 0, first_error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(children.connection, "XInputExtension", &children.input_extension,
                         &first_event, &first_error) ||
        XIQueryVersion(children.connection, &major, &minor) != Success) {
        fail("the virtual screen has no X Input extension 2");
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_Motion);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(children.connection, window, &mask, 1);
    XSync(children.connection, False);
}

// True when event is pointer motion that ends at home.
bool motion_home(XEvent* event) {
    XGenericEventCookie* cookie = &event->xcookie;
    if (cookie->type != GenericEvent || cookie->extension != children.input_extension ||
        !XGetEventData(children.connection, cookie)) {
        return false;
    }
    const auto* motion = static_cast<const XIDeviceEvent*>(cookie->data);
    const bool home = cookie->evtype == XI_Motion && static_cast<int>(motion->root_x) == HOME_X &&
                      static_cast<int>(motion->root_y) == HOME_Y;
    XFreeEventData(children.connection, cookie);
    return home;
}

// Waits for the viewer's return of the pointer home; false at the deadline.
bool wait_for_home(Clock::time_point deadline) {
    Display* connection = children.connection;
    for (;;) {
        while (XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
            if (motion_home(&event)) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{ConnectionNumber(connection), POLLIN, 0};
        poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    }
}

void send_move() {
    XWarpPointer(children.connection, None, DefaultRootWindow(children.connection), 0, 0, 0, 0,
                 MOVE_X, MOVE_Y);
    XFlush(children.connection);
}

RunResult measure_run(const Options& options, const std::string& program, const std::string& out) {
    children.out_dir = out;
    std::error_code dir_error;
    std::filesystem::create_directories(out, dir_error);
    if (dir_error) {
        usage("cannot make the output folder " + out + ": " + dir_error.message());
    }
    std::string error;
    if (!start_xvfb(out + "/xvfb.log", Clock::now() + XVFB_START, &children.server, &error,
                    options.screen_width, options.screen_height)) {
        fail(error);
    }
    children.connection = XOpenDisplay(children.server.display.c_str());
    if (children.connection == nullptr) {
        fail("cannot connect to the virtual screen " + children.server.display);
    }
    ChildCommand viewer;
    viewer.argv = {program};
    viewer.environment = {"DISPLAY=" + children.server.display};
    viewer.log_path = out + "/program.log";
    children.viewer = start_child(viewer, &error);
    if (children.viewer < 0) {
        fail(error);
    }

    const Window window = wait_for_viewer_window();
    watch_motion(window);
    // The first move may be taken for the pointer entering the new window and dropped: send it
    // again until the viewer answers.
    const Clock::time_point start_deadline = Clock::now() + VIEWER_START;
    bool answered = false;
    while (!answered) {
        require_viewer_running("before its first move");
        if (Clock::now() >= start_deadline) {
            fail("the viewer never answered a move by putting the pointer home");
        }
        send_move();
        answered = wait_for_home(Clock::now() + FIRST_MOVE_RETRY);
    }

    const long long viewer_start_ns = cpu_ns(children.viewer);
    const long long server_start_ns = cpu_ns(children.server.pid);
    const long long switches_start = context_switches(children.viewer);
    const Clock::time_point wall_start = Clock::now();
    for (int move = 1; move <= options.moves; ++move) {
        send_move();
        if (!wait_for_home(Clock::now() + MOVE_DEADLINE)) {
            require_viewer_running("during move " + std::to_string(move));
            fail("move " + std::to_string(move) + ": the pointer was not put home within " +
                 std::to_string(MOVE_DEADLINE.count()) + " s");
        }
    }
    const Clock::time_point wall_end = Clock::now();
    const long long viewer_end_ns = cpu_ns(children.viewer);
    const long long server_end_ns = cpu_ns(children.server.pid);
    const long long switches_end = context_switches(children.viewer);
    const long peak_kb = peak_rss_kb(children.viewer);

    ChildCommand quit;
    quit.argv = {"xdotool", "key", "q"};
    quit.environment = {"DISPLAY=" + children.server.display};
    quit.output = ChildOutput::discard;
    if (!run_command(quit, Clock::now() + QUIT_DEADLINE, &error)) {
        fail(error);
    }
    int status = 0;
    if (!wait_child(children.viewer, Clock::now() + QUIT_DEADLINE, &status)) {
        fail("the viewer was still running " + std::to_string(QUIT_DEADLINE.count()) +
             " s after the key q");
    }
    children.viewer = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("after the key q the viewer ended with " + describe_status(status));
    }
    clean_up();

    const double moves = options.moves;
    RunResult result;
    result.viewer_us_per_move = static_cast<double>(viewer_end_ns - viewer_start_ns) / 1e3 / moves;
    result.server_us_per_move = static_cast<double>(server_end_ns - server_start_ns) / 1e3 / moves;
    result.wall_us_per_move =
        std::chrono::duration<double, std::micro>(wall_end - wall_start).count() / moves;
    result.switches_per_move = static_cast<double>(switches_end - switches_start) / moves;
    result.peak_rss_kb = peak_kb;
    return result;
}

int count_argument(const std::string& option, const char* text) {
    std::int64_t value = 0;
    if (parse_decimal(text, 1, 1000000, &value) != DecimalResult::ok) {
        usage(option + " needs a whole number from 1 to 1000000, got '" + text + "'");
    }
    return static_cast<int>(value);
}

// "WxH", each from 320 to 8192 (room for the view and the pointer's home, within Xvfb's reach).
void screen_argument(const char* text, Options* options) {
    const std::string_view whole = text;
    const std::size_t cross = whole.find('x');
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (cross == std::string_view::npos ||
        parse_decimal(whole.substr(0, cross), 320, 8192, &width) != DecimalResult::ok ||
        parse_decimal(whole.substr(cross + 1), 320, 8192, &height) != DecimalResult::ok) {
        usage(std::string("--screen needs WIDTHxHEIGHT, each from 320 to 8192, got '") + text +
              "'");
    }
    options->screen_width = static_cast<int>(width);
    options->screen_height = static_cast<int>(height);
}

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--moves" && has_value) {
            options.moves = count_argument(arg, argv[++i]);
        } else if (arg == "--rounds" && has_value) {
            options.rounds = count_argument(arg, argv[++i]);
        } else if (arg == "--screen" && has_value) {
            screen_argument(argv[++i], &options);
        } else if (arg == "--out" && has_value) {
            options.out_dir = argv[++i];
        } else if (arg == "--floor" && has_value) {
            options.floor = argv[++i];
        } else if (arg.rfind("-", 0) == 0 || !options.program.empty()) {
            usage("unknown option, missing value or second program: " + arg);
        } else {
            options.program = arg;
        }
    }
    std::error_code error;
    const auto here = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (options.program.empty()) {
        options.program = (here / "mirn").string();
    }
    if (options.floor.empty()) {
        options.floor = (here / "mirn-move-floor").string();
    }
    return options;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One figure of every round, for one program or for the ratio of the two.
struct Series {
    const char* name;
    const char* unit;
    std::vector<double> viewer;
    std::vector<double> floor;
    std::vector<double> ratio;
};

void add(Series* series, double viewer, double floor) {
    series->viewer.push_back(viewer);
    series->floor.push_back(floor);
    series->ratio.push_back(floor > 0 ? viewer / floor : 0);
}

// "median (lowest-highest)".
std::string spread(const std::vector<double>& values, int decimals) {
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, median(values), decimals,
                  *lowest, decimals, *highest);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(sig, on_signal);
    }
    std::signal(SIGPIPE, SIG_IGN);
    XSetErrorHandler(note_x_error);

    std::printf("mirn-move-cost: %d rounds of %d moves on Xvfb (%d x %d x 24), each round the "
                "viewer (%s) then the floor (%s)\n",
                options.rounds, options.moves, options.screen_width, options.screen_height,
                options.program.c_str(), options.floor.c_str());
    std::fflush(stdout);
    Series series[] = {
        {"viewer CPU", "us/move", {}, {}, {}}, {"X server CPU", "us/move", {}, {}, {}},
        {"wall time", "us/move", {}, {}, {}},  {"context switches", "/move", {}, {}, {}},
        {"peak RSS", "MB", {}, {}, {}},
    };
    for (int round = 1; round <= options.rounds; ++round) {
        const std::string out = options.out_dir + "/round-" + std::to_string(round);
        const RunResult viewer = measure_run(options, options.program, out + "/viewer");
        const RunResult floor = measure_run(options, options.floor, out + "/floor");
        add(&series[0], viewer.viewer_us_per_move, floor.viewer_us_per_move);
        add(&series[1], viewer.server_us_per_move, floor.server_us_per_move);
        add(&series[2], viewer.wall_us_per_move, floor.wall_us_per_move);
        add(&series[3], viewer.switches_per_move, floor.switches_per_move);
        add(&series[4], static_cast<double>(viewer.peak_rss_kb) / 1024.0,
            static_cast<double>(floor.peak_rss_kb) / 1024.0);
        std::printf("  round %d: viewer %.1f us, X server %.1f us; floor %.1f us, X server %.1f "
                    "us\n",
                    round, viewer.viewer_us_per_move, viewer.server_us_per_move,
                    floor.viewer_us_per_move, floor.server_us_per_move);
        std::fflush(stdout);
    }
    std::printf("median (range) over %d rounds:\n", options.rounds);
    std::printf("  %-18s %-8s %-26s %-26s %s\n", "", "", "viewer", "floor", "viewer / floor");
    for (const Series& each : series) {
        std::printf("  %-18s %-8s %-26s %-26s %s\n", each.name, each.unit,
                    spread(each.viewer, 1).c_str(), spread(each.floor, 1).c_str(),
                    spread(each.ratio, 2).c_str());
    }
    return 0;
}
