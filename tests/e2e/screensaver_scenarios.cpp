// The Windows screensaver's scenarios under Wine (mirn.scr as --windows-exe, the host program of
// tests/windows_screensaver/ as --windows-host):
//   screensaver: /s and /S fly full screen; a real move of REAL_MOVE_SLACK pixels leaves them
//     flying, one pixel more ends them, as do a key without a character and a button, each with
//     exit code 0;
//   preview: /p HWND, /p:HWND and /P HWND put a child window naming its world over the whole of
//     a window made by the host, and end with 0 when that window goes; and the same preview, run
//     inside the host (Wine shows nothing drawn into another process's window), draws exactly
//     the autopilot's frames of the world it names, reduced and centred as
//     windows_screensaver/preview_reduction.h says (computed here again from that rule), on black
//     over the whole window;
//   settings: /c, /C:HWND and no argument show the one-line box, and refused arguments the box
//     of the forms, with their exit codes.
#include "autopilot/autopilot.h"
#include "common/exit_codes.h"
#include "harness/world_search.h"
#include "tests/e2e/e2e_run.h"
#include "windows_screensaver/screensaver_words.h"
#include "world/camera_steering.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(50);
constexpr int HOME = 200; // the pointer's home on both axes, where the program holds it
// How many of the course's frames, counted from the last one seen, a screenshot is looked for
// among: eight seconds of flight at the usual rate.
constexpr int LOOKAHEAD_MOVES = 8 * AUTOPILOT_DEFAULT_RATE;
constexpr int FRAMES_TO_SEE = 20;   // distinct frames of the course each preview must show
constexpr int UNMATCHED_SHOTS = 40; // screenshots in a row showing no frame of the course

void require_host() {
    if (run.options.windows_host.empty() || !std::filesystem::exists(run.options.windows_host)) {
        fail("the screensaver host program " + run.options.windows_host +
             " does not exist: build the Windows programs first with `cmake --preset windows && "
             "cmake --build --preset windows`, or run scripts/test.sh");
    }
}

std::string windows_path(const std::string& path) {
    return "Z:" + std::filesystem::absolute(path).string();
}

void start_wine_screen() {
    start_screen();
    prepare_wine_prefix();
}

// Polls until the screen shows something in the view and the pointer is home and hidden.
RgbImage wait_for_flight_view() {
    const Clock::time_point deadline = Clock::now() + run.options.start_timeout;
    for (;;) {
        require_running("before showing its view");
        // Each screenshot has its own time, so the deadline is reported as the view's, not xwd's.
        RgbImage shot = screenshot(Clock::now() + run.options.step_timeout);
        const std::size_t middle =
            (static_cast<std::size_t>(run.layout.view_top + FRAME_HEIGHT / 2) * shot.width +
             run.layout.view_left + FRAME_WIDTH / 2) *
            3;
        if (shot.rgb[middle] != 0 || shot.rgb[middle + 1] != 0 || shot.rgb[middle + 2] != 0) {
            wait_for_pointer_home("once its view shows");
            return shot;
        }
        if (Clock::now() >= deadline) {
            keep("last", shot);
            fail("no view within " + std::to_string(run.options.start_timeout.count()) + " s");
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

// Waits until the screen differs from before: the autopilot is flying.
RgbImage wait_for_change(const RgbImage& before, const std::string& when) {
    const Clock::time_point deadline = Clock::now() + run.options.step_timeout;
    for (;;) {
        require_running(when);
        // Each screenshot has its own time, so the deadline is reported as the view's, not xwd's.
        RgbImage shot = screenshot(Clock::now() + run.options.step_timeout);
        if (shot.rgb != before.rgb) {
            return shot;
        }
        if (Clock::now() >= deadline) {
            keep(when, shot);
            fail("the view stands still " + when + ": the autopilot does not fly");
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

void expect_exit_zero(const std::string& what) {
    const int status = wait_for_exit("after " + what);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_NORMAL) {
        fail("after " + what + " the screensaver ended with " + describe_status(status) +
             ", expected exit code 0");
    }
    say(what + " ends it with exit code 0");
}

struct Ending {
    const char* argument;
    Move near;   // a real move this far from home leaves it flying ({0, 0}: none)
    Move beyond; // one pixel more ends it ({0, 0}: it ends otherwise)
    std::vector<std::string> xdotool; // or these input events end it
};

} // namespace

void check_screensaver_full_screen() {
    start_wine_screen();
    const int s = REAL_MOVE_SLACK;
    const Ending endings[] = {
        {"/s", {HOME + s, HOME}, {HOME, HOME + s + 1}, {}},
        {"/S", {HOME - s, HOME - s}, {HOME - s - 1, HOME}, {}},
        {"/s", {HOME, HOME + s}, {HOME + s, HOME - s - 1}, {}},
        {"/s", {0, 0}, {0, 0}, {"key", "Shift_L"}},
        {"/S", {0, 0}, {0, 0}, {"key", "q"}},
        {"/s", {0, 0}, {0, 0}, {"click", "1"}},
        {"/s", {0, 0}, {0, 0}, {"click", "3"}},
    };
    for (const Ending& ending : endings) {
        const std::string name = std::string(ending.argument);
        start_program({ending.argument});
        RgbImage shot = wait_for_flight_view();
        shot = wait_for_change(shot, "after " + name + " started");
        if (ending.xdotool.empty()) {
            const std::string near = "a real move to " + position(ending.near.x, ending.near.y);
            run_xdotool(
                {"mousemove", std::to_string(ending.near.x), std::to_string(ending.near.y)});
            // The next move of the autopilot puts the pointer back; two views later the move has
            // long been handled.
            wait_for_pointer_home("after " + near);
            shot = wait_for_change(shot, "after " + near);
            shot = wait_for_change(shot, "after " + near);
            require_running("after " + near);
            say(name + ": " + near + " leaves it flying");
            const std::string beyond =
                "a real move to " + position(ending.beyond.x, ending.beyond.y);
            run_xdotool(
                {"mousemove", std::to_string(ending.beyond.x), std::to_string(ending.beyond.y)});
            expect_exit_zero(name + ": " + beyond);
        } else {
            std::string what = ending.xdotool[0];
            for (std::size_t i = 1; i < ending.xdotool.size(); ++i) {
                what += " " + ending.xdotool[i];
            }
            run_xdotool(ending.xdotool);
            expect_exit_zero(name + ": xdotool " + what);
        }
    }
}

namespace {

// The preview window's part of a screenshot.
RgbImage crop(const RgbImage& screen, int left, int top, int width, int height) {
    RgbImage part;
    part.width = width;
    part.height = height;
    part.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from =
            screen.rgb.data() + (static_cast<std::size_t>(top + y) * screen.width + left) * 3;
        std::copy(from, from + width * 3,
                  part.rgb.data() + static_cast<std::size_t>(y) * width * 3);
    }
    return part;
}

// The preview as the rule says it must be: the least whole factor at which the frame fits the
// window, each pixel the mean of its block rounded down, centred, black around.
RgbImage expected_preview(const Frame& frame, int width, int height) {
    int factor = 1;
    while (FRAME_WIDTH / factor > width || FRAME_HEIGHT / factor > height) {
        ++factor;
    }
    const int across = FRAME_WIDTH / factor;
    const int down = FRAME_HEIGHT / factor;
    const int left = (width - across) / 2;
    const int top = (height - down) / 2;
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int by = 0; by < factor; ++by) {
                    for (int bx = 0; bx < factor; ++bx) {
                        sum += frame.bytes[(y * factor + by) * FRAME_STRIDE +
                                           (x * factor + bx) * 3 + channel];
                    }
                }
                // The frame is blue, green, red; the screenshot red, green, blue.
                image
                    .rgb[(static_cast<std::size_t>(top + y) * width + left + x) * 3 + 2 - channel] =
                    static_cast<std::uint8_t>(sum / (factor * factor));
            }
        }
    }
    return image;
}

// Waits for a line starting with prefix in the log; the rest of it.
std::string wait_for_line(const std::string& log, const std::string& prefix) {
    const Clock::time_point deadline = Clock::now() + run.options.start_timeout;
    for (;;) {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            // Wine's console ends lines as Windows does.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.rfind(prefix, 0) == 0) {
                return line.substr(prefix.size());
            }
            if (line.rfind("FAIL: ", 0) == 0) {
                fail("the host program: " + line);
            }
        }
        require_running("before printing '" + prefix + "'");
        if (Clock::now() >= deadline) {
            fail("no '" + prefix + "' from the host program within " +
                 std::to_string(run.options.start_timeout.count()) + " s (see " + log + ")");
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

// Tells the host to take the preview's window away and expects the preview to end with 0.
void finish_preview(const std::string& name, const std::string& stop, const std::string& log_path) {
    std::ofstream(stop).put('\n');
    const int status = wait_for_exit("after the preview's window was told to go");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("preview " + name + ": the host program ended with " + describe_status(status) +
             " (see " + log_path + ")");
    }
    say("preview " + name + ": a child window filling the host's, ended with 0 when it went");
}

struct PreviewCase {
    // {window} is the host's window; "draw": the preview run inside the host's process, where
    // Wine shows it, and its frames checked
    const char* arguments;
    int width;
    int height;
    int left;
    int top;
};

void check_one_preview(const PreviewCase& c, int index) {
    const std::string stop = run.options.out_dir + "/preview-stop-" + std::to_string(index);
    std::filesystem::remove(stop);
    const std::string log = "preview-" + std::to_string(index) + ".log";
    const std::string log_path = run.options.out_dir + "/" + log;
    std::filesystem::remove(log_path);
    const bool drawn = std::string(c.arguments) == "draw";
    const std::vector<std::string> saved = run.options.program;
    run.options.program = {"wine", run.options.windows_host};
    if (drawn) {
        run.options.program.push_back("draw");
    } else {
        run.options.program.insert(run.options.program.end(),
                                   {"preview", windows_path(run.options.windows_exe), c.arguments});
    }
    run.options.program.insert(run.options.program.end(),
                               {std::to_string(c.width), std::to_string(c.height),
                                std::to_string(c.left), std::to_string(c.top), windows_path(stop)});
    start_program({}, log);
    run.options.program = saved;
    const std::string title = wait_for_line(log_path, "preview window: ");
    std::uint32_t tick = 0;
    if (std::sscanf(title.c_str(), "world of tick %u", &tick) != 1) {
        fail("the preview window's text is '" + title + "', expected 'world of tick N'");
    }
    const std::string area = wait_for_line(log_path, "preview window area: ");
    const std::string whole = std::to_string(c.width) + " x " + std::to_string(c.height);
    if (area != whole) {
        fail("the preview window is " + area + ", expected the whole host window, " + whole);
    }
    const std::string name = std::string(c.arguments) + " in " + whole;
    if (!drawn) {
        finish_preview(name, stop, log_path);
        return;
    }

    // The course's frames, each computed once as it is first needed.
    Autopilot pilot = autopilot_for(tick, AUTOPILOT_DEFAULT_RATE);
    std::int32_t camera_x = CAMERA_START;
    std::int32_t camera_y = CAMERA_START;
    std::vector<RgbImage> course;
    const auto course_frame = [&](int k) -> const RgbImage& {
        static Frame frame;
        while (static_cast<int>(course.size()) <= k) {
            if (!course.empty()) {
                const AutopilotMove move = autopilot_next(&pilot);
                steer_camera(&camera_x, &camera_y, static_cast<std::uint32_t>(move.dx),
                             static_cast<std::uint32_t>(move.dy));
            }
            render_view(tick, camera_x, camera_y, &frame);
            course.push_back(expected_preview(frame, c.width, c.height));
        }
        return course[static_cast<std::size_t>(k)];
    };

    int last = 0;
    int seen = 0;
    int unmatched = 0;
    RgbImage shot;
    while (seen < FRAMES_TO_SEE) {
        require_running("while " + name + " flies");
        shot = crop(screenshot(Clock::now() + run.options.step_timeout), c.left, c.top, c.width,
                    c.height);
        int found = -1;
        for (int k = last; k <= last + LOOKAHEAD_MOVES && found < 0; ++k) {
            if (course_frame(k).rgb == shot.rgb) {
                found = k;
            }
        }
        if (found < 0) {
            // A screenshot may catch the window between two frames; many in a row cannot.
            if (++unmatched == UNMATCHED_SHOTS) {
                keep("preview " + name, shot);
                fail("preview " + name + ": " + std::to_string(UNMATCHED_SHOTS) +
                         " screenshots in a row show none of the course's frames " +
                         std::to_string(last) + ".." + std::to_string(last + LOOKAHEAD_MOVES) +
                         " of the world of tick " + std::to_string(tick),
                     &course_frame(last + 1));
            }
        } else {
            unmatched = 0;
            if (found > last || seen == 0) {
                ++seen;
            }
            last = found;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    keep("preview " + name + " at move " + std::to_string(last), shot);
    say("preview " + name + ": " + std::to_string(seen) +
        " frames of the autopilot's course of the world of tick " + std::to_string(tick) +
        ", up to move " + std::to_string(last) + ", exactly as reduced");
    finish_preview(name, stop, log_path);
}

} // namespace

void check_screensaver_preview() {
    require_host();
    start_wine_screen();
    // mirn.scr itself in each form Windows uses: Wine shows nothing it draws into another
    // process's window, so these check the window it makes and its end; then the same preview
    // inside the host, where its frames can be seen.
    const PreviewCase cases[] = {
        {"/p {window}", 152, 112, 40, 30},
        {"/p:{window}", 100, 60, 20, 300},
        {"/P {window}", 300, 230, 300, 200},
        {"draw", 152, 112, 40, 30},   // the usual preview: factor 2
        {"draw", 300, 230, 300, 200}, // room for the whole frame: factor 1
        {"draw", 100, 60, 20, 300},   // factor 4, with rows left over
    };
    int index = 0;
    for (const PreviewCase& c : cases) {
        check_one_preview(c, ++index);
    }
}

void check_screensaver_settings() {
    require_host();
    start_wine_screen();
    struct BoxCase {
        int exit_code;
        const char* words;
        std::vector<std::string> arguments;
    };
    const BoxCase cases[] = {
        {EXIT_NORMAL, NO_SETTINGS, {"/c"}},
        {EXIT_NORMAL, NO_SETTINGS, {"/C:{window}"}},
        {EXIT_NORMAL, NO_SETTINGS, {"/c", "{window}"}},
        {EXIT_NORMAL, NO_SETTINGS, {}},
        {EXIT_BAD_OPTIONS, SCREENSAVER_FORMS, {"/p"}},
        {EXIT_BAD_OPTIONS, SCREENSAVER_FORMS, {"/x"}},
        {EXIT_BAD_OPTIONS, SCREENSAVER_FORMS, {"/s", "1"}},
    };
    int index = 0;
    for (const BoxCase& c : cases) {
        const std::vector<std::string> saved = run.options.program;
        run.options.program = {"wine",
                               run.options.windows_host,
                               "box",
                               windows_path(run.options.windows_exe),
                               std::to_string(c.exit_code),
                               c.words};
        run.options.program.insert(run.options.program.end(), c.arguments.begin(),
                                   c.arguments.end());
        const std::string log = "box-" + std::to_string(++index) + ".log";
        std::filesystem::remove(run.options.out_dir + "/" + log);
        start_program({}, log);
        run.options.program = saved;
        std::string shown = c.arguments.empty() ? "no argument" : "'";
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            shown += (i == 0 ? "" : " ") + c.arguments[i];
        }
        if (!c.arguments.empty()) {
            shown += '\'';
        }
        const int status = wait_for_exit("showing the box for " + shown);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::ifstream in(run.options.out_dir + "/" + log);
            std::stringstream text;
            text << in.rdbuf();
            fail("the box for " + shown + ": " + text.str());
        }
        say(shown + ": the box says \"" + c.words + "\", exit code " + std::to_string(c.exit_code));
    }
}
