// Strict option parsing for mirn-snapshot: every refusal names the option and its allowed form,
// so a mistyped command line never silently captures a different world.
#include "tools/snapshot_options.h"

#include <cstddef>

namespace {

const char* const TICK_FORM = "--tick must be 0..4294967295 (decimal or 0x hex)";
const char* const CAMERA_FORM = "--camera must be X,Y with each 0..65535";
const char* const SCALE_FORM = "--scale must be 1..16";
const char* const MAP_FORM = "--map must be one of height, smooth, shade, cloud";
const char* const OUTPUT_FORM =
    "-o FILE must be .png or .ppm for the view, .png or .pgm for a map, or - for PNG on standard "
    "output";
const char* const USAGE_LINE =
    "usage: mirn-snapshot [--tick N] [--camera X,Y] [--scale K] [--map NAME] -o FILE";

// The options that take a value, with the form each value must have.
const struct {
    const char* name;
    const char* form;
} VALUE_OPTIONS[] = {{"--tick", TICK_FORM}, {"--camera", CAMERA_FORM}, {"--scale", SCALE_FORM},
                     {"--map", MAP_FORM},   {"-o", OUTPUT_FORM},       {"--output", OUTPUT_FORM}};

// The form of the option's value, or nullptr when the option takes none or is unknown.
const char* value_form(const std::string& option) {
    for (const auto& known : VALUE_OPTIONS) {
        if (option == known.name) {
            return known.form;
        }
    }
    return nullptr;
}

enum class NumberResult { ok, not_a_number, out_of_range };

int digit_value(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads all of text as a decimal or 0x-hex number no greater than max. Stops accumulating once
// past max, so arbitrarily long digit strings cannot overflow.
NumberResult parse_number(const std::string& text, std::uint64_t max, std::uint64_t* value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t start = hex ? 2 : 0;
    if (text.size() == start) {
        return NumberResult::not_a_number;
    }
    std::uint64_t total = 0;
    bool too_large = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const int digit = digit_value(text[i], hex);
        if (digit < 0) {
            return NumberResult::not_a_number;
        }
        if (!too_large) {
            total = total * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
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
        *error = std::string(form) + ", got '" + text + "'";
        return false;
    }
    if (result == NumberResult::out_of_range || *value < min) {
        *error = std::string(form) + ", got " + text;
        return false;
    }
    return true;
}

bool camera_option(const std::string& text, SnapshotOptions* options, std::string* error) {
    const std::size_t comma = text.find(',');
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    if (comma == std::string::npos ||
        parse_number(text.substr(0, comma), 65535, &x) != NumberResult::ok ||
        parse_number(text.substr(comma + 1), 65535, &y) != NumberResult::ok) {
        *error = std::string(CAMERA_FORM) + ", got '" + text + "'";
        return false;
    }
    options->camera_x = static_cast<std::int32_t>(x);
    options->camera_y = static_cast<std::int32_t>(y);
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
    *error = std::string(MAP_FORM) + ", got '" + text + "'";
    return false;
}

// The output's format must suit the picture: RGB views go to .ppm, greyscale maps to .pgm.
bool check_output(bool output_given, SnapshotOptions* options, std::string* error) {
    if (!output_given) {
        *error = std::string("missing -o FILE; ") + OUTPUT_FORM;
        return false;
    }
    const bool view = options->subject == SnapshotSubject::view;
    if (!image_kind_for_path(options->output, &options->kind) ||
        options->kind == (view ? ImageKind::pgm : ImageKind::ppm)) {
        *error = std::string(view ? "-o FILE for the view must end in .png or .ppm"
                                  : "-o FILE for a map must end in .png or .pgm") +
                 " (or be - for PNG on standard output), got '" + options->output + "'";
        return false;
    }
    return true;
}

} // namespace

SnapshotRequest parse_snapshot_options(const std::vector<std::string>& arguments,
                                       SnapshotOptions* options, std::string* error) {
    bool output_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help") {
            return SnapshotRequest::help;
        }
        if (option == "--version") {
            return SnapshotRequest::version;
        }
        const char* form = value_form(option);
        if (form == nullptr) {
            *error = (option.size() > 1 && option[0] == '-' ? "unknown option '"
                                                            : "unexpected argument '") +
                     option + "'; " + USAGE_LINE;
            return SnapshotRequest::error;
        }
        if (i + 1 == arguments.size()) {
            *error = option + " needs a value; " + form;
            return SnapshotRequest::error;
        }
        const std::string& value = arguments[++i];
        std::uint64_t number = 0;
        bool ok = true;
        if (option == "--tick") {
            ok = number_option(value, 0, 0xFFFFFFFFu, TICK_FORM, &number, error);
            options->tick = static_cast<std::uint32_t>(number);
        } else if (option == "--camera") {
            ok = camera_option(value, options, error);
        } else if (option == "--scale") {
            ok = number_option(value, 1, 16, SCALE_FORM, &number, error);
            options->scale = static_cast<int>(number);
        } else if (option == "--map") {
            ok = subject_option(value, &options->subject, error);
        } else {
            options->output = value;
            output_given = true;
        }
        if (!ok) {
            return SnapshotRequest::error;
        }
    }
    return check_output(output_given, options, error) ? SnapshotRequest::run
                                                      : SnapshotRequest::error;
}

const char* snapshot_usage() {
    return "usage: mirn-snapshot [--tick N] [--camera X,Y] [--scale K] [--map NAME] -o FILE\n"
           "Writes the view of the world grown from tick N, or one of its maps, as an image.\n"
           "  --tick N       tick the world is grown from, 0..4294967295, decimal or 0x hex "
           "(default 0)\n"
           "  --camera X,Y   eye position in 1/16 map cell, each 0..65535 (default 1000,1000)\n"
           "  --scale K      enlarge each pixel to K x K, 1..16 (default 1)\n"
           "  --map NAME     write a 256 x 256 map instead of the view, in greyscale with each\n"
           "                 sample's value unchanged: height, smooth, shade or cloud\n"
           "  -o, --output FILE  .png or .ppm for the view, .png or .pgm for a map;\n"
           "                 - writes PNG to standard output\n"
           "  --help         show this text\n"
           "  --version      show the version\n";
}
