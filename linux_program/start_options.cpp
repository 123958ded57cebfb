// The Linux program's options: parsing, and what each does to the layer around the one WinMain
// run.
#include "linux_program/start_options.h"

#include "autopilot/autopilot.h"
#include "common/camera_option.h"
#include "common/command_options.h"
#include "common/option_table.h"
#include "linux_program/flight_recorder.h"
#include "shell/shell.h"
#include "timed_moves/timed_moves.h"
#include "win32_layer/layer_control.h"
#include "world/world_state.h"

#include <cstdint>
#include <cstring>

namespace {

// Turns the command line into a StartOptions record, applies that record to the layer, the world
// and the recorder, and after the run settles the recording and the exit code. The calls go in the
// order main makes them: parse_start_options, take_screensaver_window, apply_start_options,
// WinMain, finish_start_options. One option table drives both the parsing and the help text.
// Applying works on a copy of the record, so what a played flight changes does not show in the
// caller's options; played_scale carries the one such value needed at the end.
constexpr NumberLimits TICK_LIMITS = {0, UINT32_MAX};
constexpr NumberLimits SCALE_LIMITS = {1, WIN32_MAX_SCREEN_SCALE};
constexpr const char* AUTOMATIC_SCALE = "auto"; // --scale's word for the layer's own choice
constexpr NumberLimits FPS_LIMITS = {AUTOPILOT_MIN_RATE, AUTOPILOT_MAX_RATE};
constexpr NumberLimits WINDOW_ID_LIMITS = {1, UINT32_MAX}; // an X window's id; 0 is none

} // namespace

// Built once, at the first call, and shared from then on by the parser and start_usage. The limits
// shown in the help come from the same constants that the parser enforces, so the two cannot drift
// apart. The names must match the strings parse_start_options looks up, and the rules refuse
// combinations before any value is copied, so the later code need not check for them.
const OptionTable& start_option_table() {
    static const OptionTable table = {
        .program = "mirn",
        .options =
            {
                {.names = {"--tick"},
                 .value = ValueForm::number,
                 .value_name = "N",
                 .limits = {TICK_LIMITS},
                 .help = "grow the world from tick N, " + limits_text(TICK_LIMITS) +
                         " (default: the clock's\n"
                         "count, a new world each run)"},
                camera_option("start with the eye at X,Y, in 1/16 map cell, each " +
                              limits_text(CAMERA_LIMITS) + "\n(default " + camera_start_text() +
                              "); mirn-snapshot --camera X,Y draws the view\nfrom there"),
                {.names = {"--record"},
                 .value = ValueForm::text,
                 .value_name = "FILE",
                 .empty_refused = true,
                 .form = "--record needs a file name",
                 .help = "when the program ends, write the flight to FILE (a text file, its\n"
                         "format in the manual page mirn(6)); mirn-snapshot --flight FILE\n"
                         "-o out.gif turns it into an animated picture"},
                {.names = {"--scale"},
                 .value = ValueForm::number,
                 .value_name = "N",
                 .limits = {SCALE_LIMITS},
                 .choices = {AUTOMATIC_SCALE},
                 .help = "show every screen pixel as N x N display pixels, " +
                         limits_text(SCALE_LIMITS) + " (default " +
                         std::to_string(StartOptions{}.scale) +
                         ");\n"
                         "refused when the screen would be smaller than " +
                         std::to_string(LEAST_SCREEN_WIDTH) + " x " +
                         std::to_string(LEAST_SCREEN_HEIGHT) +
                         " (the\n"
                         "view, and the row of the pointer's home, " +
                         std::to_string(CURSOR_HOME.y) + "); " + AUTOMATIC_SCALE +
                         ": the largest\n"
                         "that fits, chosen again when the display changes size"},
                {.names = {"--play"},
                 .value = ValueForm::text,
                 .value_name = "FILE",
                 .empty_refused = true,
                 .form = "--play needs the name of a flight file",
                 .help = "play the flight in FILE (recorded by --record): its world, from where\n"
                         "it started, each move at its time; the view then stays. A mouse\n"
                         "move takes over the steering"},
                {.names = {"--autopilot"},
                 .help = "fly by itself: forward at a steady pace, turning slowly, on a\n"
                         "course the world's tick decides. A mouse move takes over"},
                {.names = {"--fps"},
                 .value = ValueForm::number,
                 .value_name = "N",
                 .limits = {FPS_LIMITS},
                 .help = "with --autopilot: its moves a second, " + limits_text(FPS_LIMITS) +
                         " (default " + std::to_string(AUTOPILOT_DEFAULT_RATE) + ")"},
                {.names = {"--window-id"},
                 .value = ValueForm::number,
                 .value_name = "ID",
                 .limits = {WINDOW_ID_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .help = "with --autopilot: fly in the X window ID (decimal or 0x hexadecimal)\n"
                         "another program gives, centred in it, until it goes: a screensaver's\n"
                         "window; without it, " +
                         std::string(SCREENSAVER_WINDOW_VARIABLE) + " names one"},
                {.names = {"--help"}, .value = ValueForm::action, .help = "show this text"},
                {.names = {"--version"}, .value = ValueForm::action, .help = "show the version"},
            },
        .rules =
            {
                excludes({"--play"}, {"--tick"},
                         "--tick does not go with --play: the flight file names its world"),
                excludes({"--play"}, {"--camera"},
                         "--camera does not go with --play: the flight file names where it "
                         "starts"),
                excludes({"--play"}, {"--autopilot"}, "--play and --autopilot do not go together"),
                needs({"--fps"}, {"--autopilot"}, "--fps goes with --autopilot only"),
                needs({"--window-id"}, {"--autopilot"}, "--window-id goes with --autopilot only"),
            },
        .about = "Shows a fractal landscape full screen; move the mouse to glide over it, press "
                 "any\n"
                 "character key to quit.\n",
        .closing = "Each option may be given once. The manual page mirn(6) says more of each.\n",
        .usage_after_every_refusal = true,
    };
    return table;
}

// Options not given leave their fields in *options as they were, so the defaults are those of
// StartOptions. *error is set only for a refusal.
StartRequest parse_start_options(const std::vector<std::string>& arguments, StartOptions* options,
                                 std::string* error) {
    const OptionsRead read = read_options(start_option_table(), arguments);
    switch (read.outcome) {
    case OptionsOutcome::refused:
        *error = read.refusal;
        return StartRequest::error;
    case OptionsOutcome::action:
        // The table has just two action options, so whatever is not --help is --version; a third
        // action would need its own case here.
        return read.action == "--help" ? StartRequest::help : StartRequest::version;
    case OptionsOutcome::values:
        break;
    }
    // The flag is stored beside the number because 0 is a valid tick and could not stand for "not
    // given".
    if (const OptionValue& tick = read["--tick"]; tick.given) {
        options->tick_given = true;
        // TICK_LIMITS ends at UINT32_MAX, so the narrowing loses nothing.
        options->tick = static_cast<std::uint32_t>(tick.numbers[0]);
    }
    if (const OptionValue& camera = read["--camera"]; camera.given) {
        options->camera_given = true;
        // The numbers come in the order typed: for --camera 160,32 the first, 160, is X, ten map
        // cells at 16 steps a cell.
        options->camera_x = static_cast<std::int32_t>(camera.numbers[0]);
        options->camera_y = static_cast<std::int32_t>(camera.numbers[1]);
    }
    if (const OptionValue& scale = read["--scale"]; scale.given) {
        // word is 0 or more when the value was one of the option's choices, here only "auto";
        // numbers holds the scale in the other case.
        options->scale =
            scale.word >= 0 ? WIN32_AUTOMATIC_SCALE : static_cast<int>(scale.numbers[0]);
    }
    if (const OptionValue& record = read["--record"]; record.given) {
        options->record_path = record.text;
    }
    if (const OptionValue& play = read["--play"]; play.given) {
        options->play_path = play.text;
    }
    options->autopilot = read["--autopilot"].given;
    if (const OptionValue& fps = read["--fps"]; fps.given) {
        options->autopilot_rate = static_cast<int>(fps.numbers[0]);
    }
    // Kept apart from the value, so that a --scale equal to the default still overrides the scale
    // in a played flight.
    options->scale_given = read["--scale"].given;
    if (const OptionValue& window = read["--window-id"]; window.given) {
        options->window_id = static_cast<std::uint64_t>(window.numbers[0]);
    }
    return StartRequest::run;
}

bool take_screensaver_window(const char* value, StartOptions* options, std::string* error) {
    // The variable counts only with --autopilot and without --window-id, so an explicit option
    // wins. In the other cases it is not even read, and a malformed value left in the environment
    // cannot stop an ordinary run. An empty value is treated like an unset one.
    if (!options->autopilot || options->window_id != 0 || value == nullptr || value[0] == '\0') {
        return true;
    }
    std::int64_t id = 0;
    // Read with the limits and number base of --window-id, so both sources accept the same ids:
    // "0x1a" gives 26, while "0" is refused because 0 stands for no window.
    if (read_number(value, WINDOW_ID_LIMITS, NumberBase::decimal_or_hex, &id) !=
        DecimalResult::ok) {
        *error = wrong_value(std::string(SCREENSAVER_WINDOW_VARIABLE) + " must be a window's id, " +
                                 limits_text(WINDOW_ID_LIMITS) + " or 0x hexadecimal",
                             value);
        return false;
    }
    options->window_id = static_cast<std::uint64_t>(id);
    return true;
}

const char* start_usage() {
    // Static, because the returned pointer goes into this string and must stay valid after the
    // call.
    static const std::string text = help_text(start_option_table());
    return text.c_str();
}

namespace {

// finish_start_options receives the caller's options, which never see the file's scale, so it is
// kept here.
int played_scale = 1; // the scale a played flight names, for the refusal of one too large

} // namespace

// Must run before WinMain, which picks up the tick, title, scale and eye position set here. False
// means the program should not start, with the reason in *error.
bool apply_start_options(const StartOptions& given, std::string* error) {
    StartOptions options = given;
    // A played flight names its world, where it starts and its scale (unless --scale says); a file
    // that cannot be played is refused before anything is shown.
    if (!options.play_path.empty()) {
        Flight flight;
        if (!read_flight_file(options.play_path, &flight, error)) {
            return false;
        }
        options.tick_given = true;
        options.tick = flight.header.tick;
        // A flight that names no camera leaves this false, so the eye stays at the designed start
        // and a new recording of the run does not claim a named camera either.
        options.camera_given = flight.header.camera_named;
        options.camera_x = flight.header.camera_x;
        options.camera_y = flight.header.camera_y;
        // Only the scale can be given alongside --play; the table's rules refuse --tick and
        // --camera, so the assignments above override nothing the user typed.
        if (!options.scale_given) {
            options.scale = flight.header.scale;
        }
        played_scale = flight.header.scale;
        start_playing(flight);
    }
    // A scale too large for the display is not reported by this call's result:
    // finish_start_options finds it through win32_scale_refusal after WinMain has returned.
    win32_set_screen_scale(options.scale,
                           {LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT});
    if (options.window_id != 0 && !win32_show_in_window(options.window_id)) {
        *error = "--window-id: this display cannot show in another program's window";
        return false;
    }
    // The world is named (title, terminal line, recorded flight) before WinMain grows it, so the
    // clock's count is read once, here, and kept: a second reading would name another world.
    const std::uint32_t tick = options.tick_given ? options.tick : GetTickCount();
    // From here GetTickCount gives this same number, which is why main can name the world with it
    // both before and after the run. With --tick 42 it is 42, otherwise the count just read.
    win32_fix_tick_count(tick);
    win32_set_window_title(world_title(tick).c_str());
    // WinMain starts the eye wherever the world record has it, the designed start unless told.
    if (options.camera_given) {
        // Written only when a position was given, since 0,0 could be a real place and cannot mark
        // a missing one.
        world_state.camera_x = options.camera_x;
        world_state.camera_y = options.camera_y;
    }
    if (options.autopilot) {
        // Takes the world's tick, not a fresh count, so the same --tick flies the same course
        // again.
        start_autopilot(tick, options.autopilot_rate);
    }
    if (options.record_path.empty()) {
        return true;
    }
    // Recording starts last: a failure in an earlier step leaves no temporary file behind, and the
    // flight's clock does not count the other preparations. The screen size and scale stay unset
    // here, as the recorder fills them in when the display is open.
    FlightHeader start;
    start.tick = tick;
    start.camera_named = options.camera_given;
    start.camera_x = options.camera_x;
    start.camera_y = options.camera_y;
    // The recording's temporary file is removed should a signal stop the program
    // (common/replacement_file.h).
    return start_flight_recording(options.record_path, start, error);
}

std::string world_title(std::uint32_t tick) {
    return "mirn - world of tick " + std::to_string(tick);
}

// The line doubles as a command to type: tick 42 gives "world of tick 42 - mirn --tick 42 returns
// to it".
std::string world_line(std::uint32_t tick) {
    const std::string number = std::to_string(tick);
    return "world of tick " + number + " - mirn --tick " + number + " returns to it";
}

// The camera is written as X,Y without a space, the form --camera reads: tick 42 at 160 and 32
// ends in "mirn --tick 42 --camera 160,32 returns there".
std::string place_line(std::uint32_t tick, std::int32_t camera_x, std::int32_t camera_y) {
    const std::string world = std::to_string(tick);
    const std::string camera = std::to_string(camera_x) + "," + std::to_string(camera_y);
    return "left world of tick " + world + " at camera " + camera + " - mirn --tick " + world +
           " --camera " + camera + " returns there";
}

// Returns the exit code and leaves in *line the message main should print, or nothing. It also
// ends a recording in progress, so it must run before the layer is reset, which would discard the
// flight.
int finish_start_options(const StartOptions& options, int result, std::string* line) {
    line->clear();
    // Tested before the result, because a refused scale decides both message and exit code
    // whatever WinMain returned.
    if (win32_scale_refusal()[0] != '\0') {
        // Nothing was shown, so the recording is dropped rather than kept; *line is then
        // overwritten with the reason for the refusal.
        finish_flight_recording(false, line);
        // A played flight's own scale is named as such, so the user knows --scale changes it.
        *line = (options.play_path.empty() || options.scale_given
                     ? "--scale " + std::to_string(options.scale)
                     : "the flight's scale " + std::to_string(played_scale) +
                           " (--scale N plays it at another)") +
                " is too large: " + win32_scale_refusal();
        return EXIT_BAD_OPTIONS;
    }
    // A FILE that cannot be written is one whenever that is found: at start-up or at the end.
    if (!finish_flight_recording(result != STARTUP_FAILED, line)) {
        // A failure of the program itself keeps its own code; a lost recording changes the code
        // only when the run was otherwise normal.
        return result != EXIT_NORMAL ? result : EXIT_BAD_OPTIONS;
    }
    // Reached with the flight renamed into place, dropped because start-up failed, or never
    // recorded. In these cases *line is still empty, so main goes on to its own messages.
    return result;
}
