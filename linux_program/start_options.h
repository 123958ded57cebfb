// The Linux program's command line, read by its start-up before WinMain runs (the Windows
// program takes none). Everything here is opt-in: with no options the program runs exactly as
// designed, its world from the clock, unscaled, nothing written.
//
// The options are a table (common/option_table.h) that the one reader walks and the usage text is
// laid out from. Numbers are strict decimal (common/strict_decimal.h). A refusal is one line
// naming the option and its allowed form, then the usage line, all on one line; the start-up then
// exits with EXIT_BAD_OPTIONS (common/exit_codes.h) before any display is opened.
#pragma once

#include "autopilot/autopilot.h"
#include "common/exit_codes.h"
#include "common/option_table.h"
#include "world/world_state.h"

#include <cstdint>
#include <string>
#include <vector>

// What the command line asks for.
struct StartOptions {
    bool tick_given = false;
    std::uint32_t tick = 0; // the world, when tick_given
    bool camera_given = false;
    std::int32_t camera_x = CAMERA_START; // where the eye starts, 1/16 map cell, 0..CAMERA_MASK
    std::int32_t camera_y = CAMERA_START;
    std::string record_path; // where the flight goes; empty: no recording
    // Display pixels per screen pixel, each way, 1..WIN32_MAX_SCREEN_SCALE, or
    // WIN32_AUTOMATIC_SCALE: the largest whose screen holds the least screen, chosen by the layer.
    int scale = 1;
    bool scale_given = false;
    std::string play_path;                       // the flight to play; empty: none
    bool autopilot = false;                      // --autopilot
    int autopilot_rate = AUTOPILOT_DEFAULT_RATE; // its moves a second, --fps
    std::uint64_t window_id = 0; // the window to fly in (--window-id), 0: full screen
};

// The variable a screensaver names its window by, for the program it starts.
inline constexpr const char* SCREENSAVER_WINDOW_VARIABLE = "XSCREENSAVER_WINDOW";

enum class StartRequest {
    run,     // *options holds a complete request
    help,    // print start_usage() and succeed
    version, // print the version and succeed
    error,   // *error holds the one line
};

// The program's options: each option's spellings, value, limits and help.
const OptionTable& start_option_table();

// Parses the arguments after the program name; --help and --version take effect where they
// appear, and an option given twice is refused. Writes *options only when the request is run.
StartRequest parse_start_options(const std::vector<std::string>& arguments, StartOptions* options,
                                 std::string* error);

// With --autopilot and without --window-id, the window named by `value` (the
// SCREENSAVER_WINDOW_VARIABLE's, null when unset) becomes the one to fly in; otherwise nothing
// changes. False with *error (one line naming the variable) when it names no window id.
bool take_screensaver_window(const char* value, StartOptions* options, std::string* error);

// The text --help prints, several lines ending in a newline.
const char* start_usage();

// Applies the options to the layer before WinMain: a flight to play (read whole now; its tick,
// camera and, without --scale, its scale are taken for the options'), the tick, the scale (the
// least screen, LEAST_SCREEN_WIDTH x LEAST_SCREEN_HEIGHT in shell/shell.h, holds the view and the
// pointer's home) and the recording, whose temporary file is created now. Without --tick the
// clock's count is read once, here, and GetTickCount gives that count from then on, so the world
// the program grows is the one the start-up names and records. Names the window after the world. A
// signal that stops the program removes the temporary file (common/interrupt_cleanup.h). False with
// *error (one line) when FILE cannot be written or the flight cannot be read ("PATH: line N:
// what is wrong", as mirn-snapshot says it). Installs the played flight or the autopilot
// (timed_moves/timed_moves.h), and hands the window to fly in (window_id) to the layer.
bool apply_start_options(const StartOptions& options, std::string* error);

// The window's title for the world of `tick`: "mirn - world of tick N".
std::string world_title(std::uint32_t tick);

// The line said on a terminal at start: "world of tick N - mirn --tick N returns to it".
std::string world_line(std::uint32_t tick);

// The line said on a terminal at a normal end, naming where the eye was left: "left world of tick
// N at camera X,Y - mirn --tick N --camera X,Y returns there" (mirn-snapshot --tick N --camera
// X,Y draws that view).
std::string place_line(std::uint32_t tick, std::int32_t camera_x, std::int32_t camera_y);

// After WinMain returned `result`: ends the recording (kept unless the start-up failed,
// STARTUP_FAILED) and says what went wrong, as the process's exit code and one line for standard
// error ("" when there is nothing to say beyond the layer's own failure line). A flight that
// cannot be written after a normal end (a full disk or device, a reader gone) is EXIT_BAD_OPTIONS,
// as the same FILE refused at start-up is.
int finish_start_options(const StartOptions& options, int result, std::string* line);
