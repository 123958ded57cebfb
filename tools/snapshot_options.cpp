// Strict option parsing for mirn-snapshot: every refusal names the option and its allowed form,
// so a mistyped command line never silently captures a different world.
#include "tools/snapshot_options.h"

#include "common/command_options.h"
#include "common/strict_decimal.h"
#include "tools/snapshot_sheet.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const TICK_FORM = "--tick must be 0..4294967295 (decimal or 0x hex)";
const char* const CAMERA_FORM = "--camera must be X,Y with each 0..65535";
const char* const SCALE_FORM = "--scale must be 1..16";
const char* const MAP_FORM = "--map must be one of height, smooth, shade, cloud";
const char* const FLIGHT_FORM = "--flight needs the name of a flight file";
const char* const GLIDE_FORM = "--glide must be DX,DY with each -65535..65535";
const char* const FRAMES_FORM = "--frames must be 1..100000";
const char* const ICON_FORM = "--icon must be 1..1024";
const char* const PASS_FORM = "--pass must be sky or terrain";
const char* const SHEET_FORM =
    "--sheet must be FIRST,COUNT with FIRST 0..4294967295 (decimal or 0x hex) and COUNT 1..32768";
const char* const COLUMNS_FORM = "--columns must be 1..255";
const char* const PALETTE_FLAG = "--palette";
const char* const STRETCH_FLAG = "--stretch";
const char* const FPS_FORM = "--fps must be 1..100 frames a second, or 0 for a frame every move";
const char* const OUTPUT_FORM =
    "-o FILE must be .png or .ppm for the view, .png or .pgm for a map, .gif for --flight or "
    "--glide, or - for standard output (PNG, or GIF for --flight or --glide)";
const char* const USAGE_LINE =
    "usage: mirn-snapshot [--tick N] [--camera X,Y] [--scale K | --icon SIZE] "
    "[--map NAME [--stretch] | --pass NAME | --palette | --sheet FIRST,COUNT [--columns C]] "
    "[--flight FILE [--fps F] | --glide DX,DY --frames N] -o FILE";

// The options that take a value, with the form each value must have.
const ValueOption VALUE_OPTIONS[] = {
    {"--tick", TICK_FORM},     {"--camera", CAMERA_FORM}, {"--scale", SCALE_FORM},
    {"--map", MAP_FORM},       {"--flight", FLIGHT_FORM}, {"--glide", GLIDE_FORM},
    {"--frames", FRAMES_FORM}, {"--icon", ICON_FORM},     {"--fps", FPS_FORM},
    {"--pass", PASS_FORM},     {"--sheet", SHEET_FORM},   {"--columns", COLUMNS_FORM},
    {"-o", OUTPUT_FORM},       {"--output", OUTPUT_FORM}};

enum class NumberResult { ok, not_a_number, out_of_range };

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads all of text as a decimal or 0x-hex number no greater than max. Stops accumulating once
// past max, so arbitrarily long digit strings cannot overflow.
NumberResult parse_number(const std::string& text, std::uint64_t max, std::uint64_t* value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!hex) {
        std::int64_t decimal = 0;
        switch (parse_decimal(text, 0, static_cast<std::int64_t>(max), &decimal)) {
        case DecimalResult::ok:
            *value = static_cast<std::uint64_t>(decimal);
            return NumberResult::ok;
        case DecimalResult::not_a_number:
            return NumberResult::not_a_number;
        case DecimalResult::out_of_range:
            return NumberResult::out_of_range;
        }
    }
    std::uint64_t total = 0;
    bool too_large = false;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int digit = hex_digit(text[i]);
        if (digit < 0) {
            return NumberResult::not_a_number;
        }
        if (!too_large) {
            total = total * 16 + static_cast<std::uint64_t>(digit);
            too_large = total > max;
        }
    }
    if (too_large) {
        return NumberResult::out_of_range;
    }
    *value = total;
    return NumberResult::ok;
}

// A number option's value: in range, or an error naming the allowed form and what was given.
bool number_option(const std::string& text, std::uint64_t min, std::uint64_t max, const char* form,
                   std::uint64_t* value, std::string* error) {
    const NumberResult result = parse_number(text, max, value);
    if (result == NumberResult::not_a_number) {
        *error = wrong_value(form, text);
        return false;
    }
    if (result == NumberResult::out_of_range || *value < min) {
        *error = std::string(form) + ", got " + text;
        return false;
    }
    return true;
}

// "A,B" split at its one comma; false when there is no comma.
bool split_pair(const std::string& text, std::string* first, std::string* second) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    *first = text.substr(0, comma);
    *second = text.substr(comma + 1);
    return true;
}

bool camera_option(const std::string& text, SnapshotOptions* options, std::string* error) {
    std::string first;
    std::string second;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    if (!split_pair(text, &first, &second) || parse_number(first, 65535, &x) != NumberResult::ok ||
        parse_number(second, 65535, &y) != NumberResult::ok) {
        *error = wrong_value(CAMERA_FORM, text);
        return false;
    }
    options->camera_x = static_cast<std::int32_t>(x);
    options->camera_y = static_cast<std::int32_t>(y);
    return true;
}

bool glide_option(const std::string& text, SnapshotOptions* options, std::string* error) {
    std::string first;
    std::string second;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    if (!split_pair(text, &first, &second) ||
        parse_decimal(first, -65535, 65535, &dx) != DecimalResult::ok ||
        parse_decimal(second, -65535, 65535, &dy) != DecimalResult::ok) {
        *error = wrong_value(GLIDE_FORM, text);
        return false;
    }
    options->motion = SnapshotMotion::glide;
    options->glide_dx = static_cast<std::int32_t>(dx);
    options->glide_dy = static_cast<std::int32_t>(dy);
    return true;
}

bool pass_option(const std::string& text, SnapshotSubject* subject, std::string* error) {
    if (text == "sky" || text == "terrain") {
        *subject = text == "sky" ? SnapshotSubject::sky : SnapshotSubject::terrain;
        return true;
    }
    *error = wrong_value(PASS_FORM, text);
    return false;
}

bool sheet_option(const std::string& text, SnapshotOptions* options, std::string* error) {
    std::string first;
    std::string second;
    std::uint64_t tick = 0;
    std::uint64_t count = 0;
    if (!split_pair(text, &first, &second) ||
        parse_number(first, UINT32_MAX, &tick) != NumberResult::ok ||
        parse_number(second, SHEET_MAX_COUNT, &count) != NumberResult::ok || count < 1) {
        *error = wrong_value(SHEET_FORM, text);
        return false;
    }
    options->subject = SnapshotSubject::sheet;
    options->sheet_first = static_cast<std::uint32_t>(tick);
    options->sheet_count = static_cast<int>(count);
    return true;
}

bool subject_option(const std::string& text, SnapshotSubject* subject, std::string* error) {
    static const struct {
        const char* name;
        SnapshotSubject subject;
    } maps[] = {{"height", SnapshotSubject::height},
                {"smooth", SnapshotSubject::smooth},
                {"shade", SnapshotSubject::shade},
                {"cloud", SnapshotSubject::cloud}};
    for (const auto& map : maps) {
        if (text == map.name) {
            *subject = map.subject;
            return true;
        }
    }
    *error = wrong_value(MAP_FORM, text);
    return false;
}

// Which options were given, for the checks of what goes together.
struct Given {
    bool tick = false;
    bool camera = false;
    bool scale = false;
    bool icon = false;
    bool map = false;
    bool flight = false;
    bool glide = false;
    bool frames = false;
    bool fps = false;
    bool output = false;
    bool stretch = false;
    bool pass = false;
    bool palette = false;
    bool sheet = false;
    bool columns = false;
};

// What the picture is, for the refusals: every subject but the view excludes the others.
int subjects_given(const Given& given) {
    return (given.map ? 1 : 0) + (given.pass ? 1 : 0) + (given.palette ? 1 : 0) +
           (given.sheet ? 1 : 0);
}

// Options that do not go together, and a glide without its length.
bool check_combination(const Given& given, std::string* error) {
    std::string problem;
    const bool animation = given.flight || given.glide;
    if (subjects_given(given) > 1) {
        problem = "--map, --pass, --palette and --sheet do not go together: give one picture";
    } else if ((given.pass || given.palette || given.sheet) && (animation || given.icon)) {
        problem = "--pass, --palette and --sheet make one still: not with --flight, --glide or "
                  "--icon";
    } else if (given.sheet && (given.tick || given.camera)) {
        problem = "--sheet shows first views from its own ticks: not with --tick or --camera";
    } else if (given.palette && given.camera) {
        problem = "--camera does not go with --palette: the palette is the same everywhere";
    } else if (given.columns && !given.sheet) {
        problem = "--columns goes with --sheet only";
    } else if (given.stretch && !given.map) {
        problem = "--stretch goes with --map only";
    } else if (given.flight && given.glide) {
        problem = "--flight and --glide do not go together";
    } else if (given.flight && given.tick) {
        problem = "--tick does not go with --flight: the flight file names its world";
    } else if (given.flight && given.camera) {
        problem = "--camera does not go with --flight: a flight starts where the viewer starts";
    } else if ((given.flight || given.glide) && given.map) {
        problem = "--map does not go with --flight or --glide: animations show the view";
    } else if (given.icon && given.scale) {
        problem = "--icon and --scale do not go together: the icon's size is its own";
    } else if (given.icon && given.map) {
        problem = "--icon does not go with --map: an icon shows the view";
    } else if (given.icon && (given.flight || given.glide)) {
        problem = "--icon does not go with --flight or --glide: an icon is one still";
    } else if (given.fps && given.glide) {
        problem = "--fps goes with --flight only: a glide has 25 frames a second";
    } else if (given.fps && !given.flight) {
        problem = "--fps goes with --flight only";
    } else if (given.frames && !given.glide) {
        problem = "--frames goes with --glide only";
    } else if (given.glide && !given.frames) {
        problem = std::string("--glide needs --frames N; ") + FRAMES_FORM;
    }
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    return true;
}

// The output's format must suit the picture: RGB views go to .ppm, greyscale maps to .pgm,
// animations to .gif.
bool check_output(bool output_given, SnapshotOptions* options, std::string* error) {
    if (!output_given) {
        *error = std::string("missing -o FILE; ") + OUTPUT_FORM;
        return false;
    }
    if (options->motion != SnapshotMotion::still) {
        if (options->output != "-" && lower_extension(options->output) != ".gif") {
            *error = "-o FILE for --flight or --glide must end in .gif (or be - for GIF on "
                     "standard output), got '" +
                     options->output + "'";
            return false;
        }
        return true;
    }
    if (lower_extension(options->output) == ".gif") {
        *error = "-o FILE ending in .gif is an animation: give --flight FILE or --glide DX,DY "
                 "--frames N, got '" +
                 options->output + "'";
        return false;
    }
    const bool map = options->subject == SnapshotSubject::height ||
                     options->subject == SnapshotSubject::smooth ||
                     options->subject == SnapshotSubject::shade ||
                     options->subject == SnapshotSubject::cloud;
    if (!image_kind_for_path(options->output, &options->kind) ||
        options->kind == (map ? ImageKind::ppm : ImageKind::pgm)) {
        const char* what =
            map ? "-o FILE for a map must end in .png or .pgm"
            : options->subject == SnapshotSubject::view
                ? "-o FILE for the view must end in .png or .ppm"
                : "-o FILE for a pass, the palette or a sheet must end in .png or .ppm";
        *error = std::string(what) + " (or be - for PNG on standard output), got '" +
                 options->output + "'";
        return false;
    }
    return true;
}

// A sheet must fit an image file (at most 65535 pixels a side), enlarged as asked.
bool check_sheet_size(SnapshotOptions* options, std::string* error) {
    if (options->subject != SnapshotSubject::sheet) {
        return true;
    }
    if (options->sheet_columns == 0) {
        options->sheet_columns = SHEET_DEFAULT_COLUMNS;
    }
    const SheetLayout layout = sheet_layout(options->sheet_count, options->sheet_columns);
    const std::int64_t width = static_cast<std::int64_t>(layout.width) * options->scale;
    const std::int64_t height = static_cast<std::int64_t>(layout.height) * options->scale;
    const std::string size = "--sheet " + std::to_string(options->sheet_count) + " worlds in " +
                             std::to_string(layout.columns) + " columns at scale " +
                             std::to_string(options->scale) + " is " + std::to_string(width) +
                             " x " + std::to_string(height) + " pixels, ";
    if (width > 65535 || height > 65535) {
        *error = size + "more than 65535 a side: give more --columns, fewer worlds or a "
                        "smaller --scale";
        return false;
    }
    // The whole sheet is held in memory (three bytes a pixel) before it is written.
    if (width * height > SHEET_MAX_PIXELS) {
        *error = size + "more than " + std::to_string(SHEET_MAX_PIXELS) +
                 " in all: give fewer worlds or a smaller --scale";
        return false;
    }
    return true;
}

} // namespace

SnapshotRequest parse_snapshot_options(const std::vector<std::string>& arguments,
                                       SnapshotOptions* options, std::string* error) {
    if (arguments.empty()) {
        *error = "missing -o FILE; mirn-snapshot --help lists the options";
        return SnapshotRequest::error;
    }
    Given given;
    std::vector<const char*> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            return SnapshotRequest::help;
        }
        if (option == "--version") {
            return SnapshotRequest::version;
        }
        if (option == "--palette" || option == "--stretch") {
            // The flags take no value; their names stand for them among the options seen.
            if (given_before(&seen, option == "--palette" ? PALETTE_FLAG : STRETCH_FLAG)) {
                *error = given_twice(option);
                return SnapshotRequest::error;
            }
            if (option == "--palette") {
                options->subject = SnapshotSubject::palette;
                given.palette = true;
            } else {
                options->stretch = true;
                given.stretch = true;
            }
            continue;
        }
        const char* form = value_option_form(VALUE_OPTIONS, option);
        if (form == nullptr) {
            *error = unknown_argument(option) + "; " + USAGE_LINE;
            return SnapshotRequest::error;
        }
        if (given_before(&seen, form)) {
            *error = given_twice(option);
            return SnapshotRequest::error;
        }
        if (i + 1 == arguments.size()) {
            *error = missing_value(option, form);
            return SnapshotRequest::error;
        }
        const std::string& value = arguments[++i];
        std::uint64_t number = 0;
        bool ok = true;
        if (option == "--tick") {
            ok = number_option(value, 0, UINT32_MAX, TICK_FORM, &number, error);
            options->tick = static_cast<std::uint32_t>(number);
            given.tick = true;
        } else if (option == "--camera") {
            ok = camera_option(value, options, error);
            given.camera = true;
        } else if (option == "--scale") {
            ok = number_option(value, 1, 16, SCALE_FORM, &number, error);
            options->scale = static_cast<int>(number);
            given.scale = true;
        } else if (option == "--map") {
            ok = subject_option(value, &options->subject, error);
            given.map = true;
        } else if (option == "--flight") {
            if (value.empty()) {
                *error = wrong_value(FLIGHT_FORM, value);
                ok = false;
            }
            options->motion = SnapshotMotion::flight;
            options->flight_path = value;
            given.flight = true;
        } else if (option == "--glide") {
            ok = glide_option(value, options, error);
            given.glide = true;
        } else if (option == "--frames") {
            ok = number_option(value, 1, GLIDE_MAX_FRAMES, FRAMES_FORM, &number, error);
            options->frames = static_cast<int>(number);
            given.frames = true;
        } else if (option == "--fps") {
            ok = number_option(value, 0, FLIGHT_MAX_FPS, FPS_FORM, &number, error);
            options->fps = static_cast<int>(number);
            given.fps = true;
        } else if (option == "--icon") {
            ok = number_option(value, 1, ICON_MAX_SIZE, ICON_FORM, &number, error);
            options->icon_size = static_cast<int>(number);
            given.icon = true;
        } else if (option == "--pass") {
            ok = pass_option(value, &options->subject, error);
            given.pass = true;
        } else if (option == "--sheet") {
            ok = sheet_option(value, options, error);
            given.sheet = true;
        } else if (option == "--columns") {
            ok = number_option(value, 1, SHEET_MAX_COLUMNS, COLUMNS_FORM, &number, error);
            options->sheet_columns = static_cast<int>(number);
            given.columns = true;
        } else {
            options->output = value;
            given.output = true;
        }
        if (!ok) {
            return SnapshotRequest::error;
        }
    }
    if (!check_combination(given, error) || !check_sheet_size(options, error) ||
        !check_output(given.output, options, error)) {
        return SnapshotRequest::error;
    }
    return SnapshotRequest::run;
}

const char* snapshot_usage() {
    static const std::string text =
        std::string(USAGE_LINE) +
        "\n"
        "Writes the view of the world grown from tick N, or one of its maps, as an image; or\n"
        "an animated GIF of a flight.\n"
        "  --tick N       tick the world is grown from, 0..4294967295, decimal or 0x hex "
        "(default 0)\n"
        "  --camera X,Y   eye position in 1/16 map cell, each 0..65535 (default 1000,1000)\n"
        "  --scale K      enlarge each pixel to K x K, 1..16 (default 1)\n"
        "  --icon SIZE    a square SIZE x SIZE picture of the view instead, 1..1024: its\n"
        "                 middle 200 x 200, each pixel the average of the area it covers\n"
        "  --map NAME     write a 256 x 256 map instead of the view, in greyscale with each\n"
        "                 sample's value unchanged: height, smooth, shade or cloud\n"
        "  --stretch      with --map shade or cloud: stretch the values over 0..255 so that\n"
        "                 they can be seen (shade v as v * 255 / 63, cloud v as\n"
        "                 (v - 16) * 255 / 46, rounding down)\n"
        "  --pass NAME    one pass of the renderer alone on a black frame: sky (rows 0..135)\n"
        "                 or terrain\n"
        "  --palette      the 256 palette entries as a 256 x 16 strip, entry 0 at the left\n"
        "  --sheet FIRST,COUNT  a contact sheet: the first views (camera 1000,1000) of COUNT\n"
        "                 worlds, 1..32768, from tick FIRST on, each next tick the next\n"
        "                 different world, the tick written under each view\n"
        "  --columns C    views a row on the sheet, 1..255 (default 8); a sheet stays within\n"
        "                 65535 pixels a side and 268435456 in all\n"
        "  --flight FILE  a flight recorded by mirn --record FILE, as an animated GIF that\n"
        "                 plays as long as the flight did; the file names the world, and the\n"
        "                 flight starts at 1000,1000\n"
        "  --fps F        the flight's frames a second, 1..100 (default 25): each frame is the\n"
        "                 view at its instant; 0 gives a frame for every recorded move, shown\n"
        "                 for the recorded time instead\n"
        "  --glide DX,DY  a straight flight instead: the first frame from the camera, each\n"
        "                 next one moved by DX to the right and DY forward (1/16 map cell,\n"
        "                 each -65535..65535, wrapping at 65536), 1/25 s a frame\n"
        "  --frames N     how many frames the glide has, 1..100000\n"
        "  -o, --output FILE  .png or .ppm for the view, .png or .pgm for a map, .gif for\n"
        "                 --flight or --glide; - writes it to standard output (PNG, or GIF\n"
        "                 for --flight or --glide)\n"
        "  --help         show this text\n"
        "  --version      show the version\n";
    return text.c_str();
}
