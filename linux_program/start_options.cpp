// The Linux program's options: parsing, and what each does to the layer around the one WinMain
// run.
#include "linux_program/start_options.h"

#include "common/command_options.h"
#include "common/strict_decimal.h"
#include "linux_program/flight_recorder.h"
#include "shell/shell.h"
#include "win32_layer/layer_control.h"
#include "world/world_state.h"

#include <cstdint>
#include <cstring>

namespace {

const char* const USAGE_LINE =
    "usage: mirn [--tick N] [--record FILE] [--scale N] [--help] [--version]";
const char* const TICK_FORM = "--tick must be 0..4294967295";
const char* const RECORD_FORM = "--record needs a file name";
const std::string SCALE_FORM = "--scale must be 1.." + std::to_string(WIN32_MAX_SCREEN_SCALE);

const ValueOption VALUE_OPTIONS[] = {
    {"--tick", TICK_FORM}, {"--record", RECORD_FORM}, {"--scale", SCALE_FORM.c_str()}};

std::string refusal(const std::string& problem) {
    return problem + "; " + USAGE_LINE;
}

bool number_option(const std::string& text, std::int64_t min, std::int64_t max, const char* form,
                   std::int64_t* value, std::string* error) {
    if (parse_decimal(text, min, max, value) != DecimalResult::ok) {
        *error = refusal(wrong_value(form, text));
        return false;
    }
    return true;
}

} // namespace

StartRequest parse_start_options(const std::vector<std::string>& arguments, StartOptions* options,
                                 std::string* error) {
    std::vector<const char*> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            return StartRequest::help;
        }
        if (option == "--version") {
            return StartRequest::version;
        }
        const char* form = value_option_form(VALUE_OPTIONS, option);
        if (form == nullptr) {
            *error = refusal(unknown_argument(option));
            return StartRequest::error;
        }
        if (given_before(&seen, form)) {
            *error = refusal(given_twice(option));
            return StartRequest::error;
        }
        if (i + 1 == arguments.size()) {
            *error = refusal(missing_value(option, form));
            return StartRequest::error;
        }
        const std::string& value = arguments[++i];
        std::int64_t number = 0;
        if (option == "--tick") {
            if (!number_option(value, 0, UINT32_MAX, form, &number, error)) {
                return StartRequest::error;
            }
            options->tick_given = true;
            options->tick = static_cast<std::uint32_t>(number);
        } else if (option == "--scale") {
            if (!number_option(value, 1, WIN32_MAX_SCREEN_SCALE, form, &number, error)) {
                return StartRequest::error;
            }
            options->scale = static_cast<int>(number);
        } else {
            if (value.empty()) {
                *error = refusal(wrong_value(form, value));
                return StartRequest::error;
            }
            options->record_path = value;
        }
    }
    return StartRequest::run;
}

const char* start_usage() {
    static const std::string text =
        std::string(USAGE_LINE) +
        "\n"
        "Shows a fractal landscape full screen; move the mouse to glide over it, press any\n"
        "character key to quit.\n"
        "  --tick N       grow the world from tick N, 0..4294967295 (default: the clock's\n"
        "                 count, a new world each run)\n"
        "  --record FILE  when the program ends, write the flight to FILE (a text file, its\n"
        "                 format in the manual page mirn(6)); mirn-snapshot --flight FILE\n"
        "                 -o out.gif turns it into an animated picture\n"
        "  --scale N      show every screen pixel as N x N display pixels, 1.." +
        std::to_string(WIN32_MAX_SCREEN_SCALE) +
        " (default 1);\n"
        "                 refused when the screen would be smaller than 256 x 201 (the\n"
        "                 view, and the row of the pointer's home, 200)\n"
        "  --help         show this text\n"
        "  --version      show the version\n"
        "Each option may be given once.\n";
    return text.c_str();
}

bool apply_start_options(const StartOptions& options, std::string* error) {
    win32_set_screen_scale(options.scale,
                           {LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT});
    // The world is named (title, terminal line, recorded flight) before WinMain grows it, so the
    // clock's count is read once, here, and kept: a second reading would name another world.
    const std::uint32_t tick = options.tick_given ? options.tick : GetTickCount();
    win32_fix_tick_count(tick);
    win32_set_window_title(world_title(tick).c_str());
    if (options.record_path.empty()) {
        return true;
    }
    // The recording's temporary file is removed should a signal stop the program
    // (common/replacement_file.h).
    return win32_start_recording(options.record_path, tick, error);
}

std::string world_title(std::uint32_t tick) {
    return "mirn - world of tick " + std::to_string(tick);
}

std::string world_line(std::uint32_t tick) {
    const std::string number = std::to_string(tick);
    return "world of tick " + number + " - mirn --tick " + number + " returns to it";
}

int finish_start_options(const StartOptions& options, int result, std::string* line) {
    line->clear();
    if (win32_scale_refusal()[0] != '\0') {
        win32_finish_recording(false, line);
        *line =
            "--scale " + std::to_string(options.scale) + " is too large: " + win32_scale_refusal();
        return EXIT_BAD_OPTIONS;
    }
    if (!win32_finish_recording(result != STARTUP_FAILED, line)) {
        return result != 0 ? result : STARTUP_FAILED;
    }
    return result;
}
