// The end-to-end driver's run and the steps its scenarios are made of: one virtual X screen, the
// program under test on it, screenshots compared pixel for pixel with the screen the program must
// show, pointer moves and keys, and a failure report that keeps every screenshot.
//
// Every step either succeeds or ends the whole run through fail(), which prints one line, keeps
// the screenshots as PNG files in the output folder and ends every child process. Every wait has a
// deadline (the run's step timeout unless said otherwise); nothing waits a fixed time. Positions
// are display pixels; ScreenLayout says where the program's view and pointer home lie on them.
#pragma once

#include "harness/child_process.h"
#include "harness/x_display.h"
#include "tests/e2e/screen_report.h"
#include "world/world_state.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct Options {
    std::string out_dir = "e2e-out";
    bool wine_prefix = false;
    std::string windows_exe;                 // run under Wine in a fresh prefix; must exist
    std::string windows_host;                // the screensaver scenarios' host program
    std::chrono::seconds start_timeout{120}; // until the first view
    std::chrono::seconds step_timeout{30};   // until each later expected screen or the exit
    int workers = 0;                         // world search processes; 0: one per core
    std::string scenario = "steering";       // which checks to run (SCENARIOS in e2e_driver.cpp)
    int screen_width = SCREEN_WIDTH;         // the virtual screen
    int screen_height = SCREEN_HEIGHT;
    int scale = 1; // the scale scenario's --scale, or the scale --scale auto must pick
    bool automatic_scale = false;   // the scale scenario runs mirn --scale auto
    std::string snapshot_tool;      // the flight scenario's mirn-snapshot
    std::string test_clock_library; // the play and autopilot scenarios' preloaded clock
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
    ScreenLayout layout; // where the program's view belongs on the virtual screen
    pid_t program = -1;
    std::string wine_prefix_dir;
    std::vector<Shot> shots;
    std::uint32_t seed = 0; // the world on the screen, once known
    std::uint32_t camera_x = CAMERA_START;
    std::uint32_t camera_y = CAMERA_START;
};

extern Run run;

// A pointer target on the display.
struct Move {
    int x;
    int y;
};

// One line of progress on standard output.
void say(const std::string& line);

// Ends the run: one line naming the fault, the screenshots (and the expected screen) saved.
[[noreturn]] void fail(const std::string& what, const RgbImage* expected = nullptr);

// Keeps a screenshot for the failure report.
void keep(const std::string& label, const RgbImage& image);

// Starts the virtual screen of the options' size.
void start_screen();

// Makes a fresh Wine prefix for the run, on its virtual screen.
void prepare_wine_prefix();

// Starts the program with extra arguments after the options' own, its output into log_name in the
// output folder (its standard error into stderr_fd instead when one is given, such as a
// terminal's); it becomes run.program.
void start_program(const std::vector<std::string>& extra_arguments,
                   const std::string& log_name = "program.log", int stderr_fd = -1);

// Fails unless the program is still running.
void require_running(const std::string& when);

// The whole screen now.
RgbImage screenshot(Clock::time_point deadline);

// The whole screen as the program must show it: black, the frame at the view's place, each of its
// pixels a scale x scale block.
RgbImage expected_screen(const Frame& frame);

// The first pixel where got differs from expected, and how many differ; "" when equal.
std::string difference(const RgbImage& expected, const RgbImage& got);

// Polls until two screenshots in a row are identical and show something in the view.
RgbImage wait_for_first_view();

// Polls until the screen equals expected, and keeps it; at the deadline reports the difference.
void wait_for_screen(const std::string& label, const RgbImage& expected);

// Polls until the program has put the pointer back home, hidden.
void wait_for_pointer_home(const std::string& when);

// Runs xdotool with args.
void run_xdotool(const std::vector<std::string>& args);

// Moves the pointer to move's target, from home, and expects the frame of the camera steered by
// the program pixel under the target, wrapping at 65536 (run.seed, run.camera_x/y).
void move_and_check(const Move& move, const std::string& label);

// Covers the whole screen with another window, removes it, and expects last_screen again.
void check_repaint(const RgbImage& last_screen);

// The character key q ends the program with exit code 0.
void check_quit();

// Waits for the program to end by itself; its wait status.
int wait_for_exit(const std::string& what);

// The scenarios besides the usual steering one (flight_scenarios.cpp).
void check_flight_round_trip(); // --tick, --record, mirn-snapshot --flight, and interrupts
void check_scaled_screen();     // --scale, and a scale too large for the screen
void check_quit_race();         // q after moves on one busy processor, many times
void check_display_changes();   // the window's size changes, then the X server goes
void check_return();            // --camera, the place named at the end, and its picture
void check_played_flight();     // --play on the test's clock, and a real move taking over
void check_autopilot();         // --autopilot --fps --record on the test's clock, and taking over
void check_screensaver();       // --autopilot in a window the test makes, named two ways
// The Windows screensaver's (screensaver_scenarios.cpp).
void check_screensaver_full_screen(); // /s: flying, and what ends it
void check_screensaver_preview();     // /p: the course's frames, reduced, in a host's window
void check_screensaver_settings();    // /c, no argument, and refused arguments: the boxes
