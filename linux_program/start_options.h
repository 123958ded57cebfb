// The Linux program's command line, read by its start-up before WinMain runs (the Windows
// program takes none). Everything here is opt-in: with no options the program runs exactly as
// designed, its world from the clock, unscaled, nothing written.
//
// Numbers are strict decimal (common/strict_decimal.h). A refusal is one line naming the option
// and its allowed form, followed by the usage line; the start-up then exits with code 2 before
// any display is opened.
#pragma once

#include "common/exit_codes.h"

#include <cstdint>
#include <string>
#include <vector>

// What the command line asks for.
struct StartOptions {
    bool tick_given = false;
    std::uint32_t tick = 0;  // the world, when tick_given
    std::string record_path; // where the flight goes; empty: no recording
    int scale = 1;           // display pixels per screen pixel, each way, 1..8
};

enum class StartRequest {
    run,     // *options holds a complete request
    help,    // print start_usage() and succeed
    version, // print the version and succeed
    error,   // *error holds the one line
};

// Parses the arguments after the program name; --help and --version take effect where they
// appear, and a later value of an option replaces an earlier one.
StartRequest parse_start_options(const std::vector<std::string>& arguments, StartOptions* options,
                                 std::string* error);

// The text --help prints, several lines ending in a newline.
const char* start_usage();

// Applies the options to the layer before WinMain: the tick, the scale (the least screen is the
// 256 x 200 view) and the recording, whose temporary file is created now. Records the world from
// the clock, read once here, when recording without --tick. Installs the interrupt handlers that
// remove the temporary file. False with *error (one line) when FILE cannot be written.
bool apply_start_options(const StartOptions& options, std::string* error);

// After WinMain returned `result`: ends the recording (kept unless the start-up failed, result
// 1) and says what went wrong, as the process's exit code and one line for standard error ("" when
// there is nothing to say beyond the layer's own failure line).
int finish_start_options(const StartOptions& options, int result, std::string* line);
