// mirn-snapshot's option table and what its values become. Every refusal names the option and its
// allowed form, so a mistyped command line never silently captures a different world.
#include "tools/snapshot_options.h"

#include "common/camera_option.h"
#include "common/command_options.h"
#include "common/replacement_file.h"
#include "render/render.h"
#include "tools/flight_input.h"
#include "tools/snapshot_sheet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// These ranges go into the option table and, through limits_text, into the help and the refusals,
// so changing one changes the wording with it. They also keep the casts in parse_snapshot_options
// lossless: the widest, this one and AT_LIMITS, end at UINT32_MAX and their values are stored in
// 32-bit unsigned fields, while the others fit an int.
constexpr NumberLimits TICK_LIMITS = {0, UINT32_MAX};
constexpr NumberLimits GLIDE_LIMITS = {-GLIDE_MAX_STEP, GLIDE_MAX_STEP};
constexpr NumberLimits SHEET_COUNT_LIMITS = {1, SHEET_MAX_COUNT};
constexpr NumberLimits SCALE_LIMITS = {1, SNAPSHOT_MAX_SCALE};
// Starting at 1 keeps 0 free to mean "no icon": main tests icon_size against 0 to choose between
// the icon and the enlarged view.
constexpr NumberLimits ICON_LIMITS = {1, ICON_MAX_SIZE};
// The lowest value is 1, so a sheet_columns of 0 can only mean that --columns was not given, which
// is how check_sheet_size knows to fill in the default.
constexpr NumberLimits COLUMNS_LIMITS = {1, SHEET_MAX_COLUMNS};
constexpr NumberLimits FRAMES_LIMITS = {1, GLIDE_MAX_FRAMES};
constexpr NumberLimits FPS_LIMITS = {0, FLIGHT_MAX_FPS};  // 0: a frame for every move
constexpr NumberLimits AT_LIMITS = {0, FLIGHT_MAX_AT_MS}; // then within the flight's length

// Shared by the -o entry in the table and by check_output's refusal of a missing -o, so both state
// the allowed names in the same words.
const char* const OUTPUT_FORM =
    "-o FILE must be .png or .ppm for the view, .png or .pgm for a map, .gif for --flight or "
    "--glide, or - for standard output (PNG, or GIF for --flight or --glide)";

// The words --map and --pass take, and what each shows.
struct SubjectName {
    const char* name;
    SnapshotSubject subject;
};
// The order matters to the parser: a choice comes back as its index in the list names_of makes
// from this array, so --map shade arrives as 2 and is looked up here again. check_output also
// walks this array to tell greyscale maps from colour pictures, so a subject added here is refused
// as .ppm and accepted as .pgm.
const SubjectName MAPS[] = {{"height", SnapshotSubject::height},
                            {"smooth", SnapshotSubject::smooth},
                            {"shade", SnapshotSubject::shade},
                            {"cloud", SnapshotSubject::cloud}};
// Indexed by the parser in the same way as MAPS: --pass terrain arrives as 1. Passes are kept out
// of MAPS because they are colour pictures, which go to .png or .ppm.
const SubjectName PASSES[] = {{"sky", SnapshotSubject::sky}, {"terrain", SnapshotSubject::terrain}};

// Taking the array by reference lets N be deduced and the loop cover the whole array. The names
// keep the array's order and none is skipped; otherwise the index of a choice would no longer lead
// back to its own subject.
template <std::size_t N> std::vector<std::string> names_of(const SubjectName (&subjects)[N]) {
    std::vector<std::string> names;
    for (const SubjectName& subject : subjects) {
        names.emplace_back(subject.name);
    }
    return names;
}

// "a, b, c or d", as the help lists the words.
std::string listed(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The first word gets no separator, the last one gets " or ", and those between get a
        // comma. Testing i == 0 first keeps a list of one word free of a leading " or ". The four
        // map names give "height, smooth, shade or cloud".
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    }
    return text;
}

// The 64-bit parameter takes the int, 32-bit unsigned and long long values used in this file
// without changing them, so a tick above INT32_MAX is not printed as negative.
std::string number(std::int64_t value) {
    return std::to_string(value);
}

OptionTable make_table() {
    // A default-constructed SnapshotOptions supplies the defaults quoted in the help for --tick
    // and --scale, so the text follows the struct's initializers.
    const SnapshotOptions defaults;
    const std::string camera_start = camera_start_text();
    // Built ahead of the table because it is needed twice: as an entry in the option list, and in
    // the last rule, where option_form(frames) completes the refusal of a --glide without
    // --frames.
    const TableOption frames = {.names = {"--frames"},
                                .value = ValueForm::number,
                                .value_name = "N",
                                .limits = {FRAMES_LIMITS},
                                .base = NumberBase::decimal_or_hex,
                                .help =
                                    "how many frames the glide has, " + limits_text(FRAMES_LIMITS)};
    // Designated initializers must follow the order in which the members are declared, so a new
    // field in an entry has to go in its declared place or the table does not compile.
    OptionTable table = {
        .program = "mirn-snapshot",
        .options =
            {
                {.names = {"--tick"},
                 .value = ValueForm::number,
                 .value_name = "N",
                 .limits = {TICK_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .form = "--tick must be " + limits_text(TICK_LIMITS) + " (decimal or 0x hex)",
                 .help = "tick the world is grown from, " + limits_text(TICK_LIMITS) +
                         ", decimal or 0x hex (default " + number(defaults.tick) + ")"},
                camera_option("eye position in 1/16 map cell, each " + limits_text(CAMERA_LIMITS) +
                              " (default " + camera_start + ")"),
                {.names = {"--scale"},
                 .value = ValueForm::number,
                 .value_name = "K",
                 .limits = {SCALE_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .help = "enlarge each pixel to K x K, " + limits_text(SCALE_LIMITS) +
                         " (default " + number(defaults.scale) + ")"},
                {.names = {"--icon"},
                 .value = ValueForm::number,
                 .value_name = "SIZE",
                 .limits = {ICON_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .help = "a square SIZE x SIZE picture of the view instead, " +
                         limits_text(ICON_LIMITS) + ": its\nmiddle " + number(FRAME_HEIGHT) +
                         " x " + number(FRAME_HEIGHT) +
                         ", each pixel the average of the area it covers"},
                {.names = {"--map"},
                 .value = ValueForm::choice,
                 .value_name = "NAME",
                 .choices = names_of(MAPS),
                 .help = "write a " + number(MAP_SIZE) + " x " + number(MAP_SIZE) +
                         " map instead of the view, in greyscale with each\nsample's value "
                         "unchanged: " +
                         listed(names_of(MAPS))},
                {.names = {"--stretch"},
                 .help = "with --map shade or cloud: stretch the values over 0..255 so that\n"
                         "they can be seen (shade v as v * 255 / 63, cloud v as\n"
                         "(v - 16) * 255 / 46, rounding down)"},
                {.names = {"--pass"},
                 .value = ValueForm::choice,
                 .value_name = "NAME",
                 .choices = names_of(PASSES),
                 .help = "one pass of the renderer alone on a black frame: sky (rows 0.." +
                         number(SKY_ROWS - 1) + ")\nor terrain"},
                {.names = {"--palette"},
                 .help = "the " + number(PALETTE_SIZE) + " palette entries as a " +
                         number(PALETTE_SIZE) + " x " + number(PALETTE_STRIP_HEIGHT) +
                         " strip, entry 0 at the left;\nthe same in every world, so not with "
                         "--tick or --camera"},
                {.names = {"--sheet"},
                 .value = ValueForm::pair,
                 .value_name = "FIRST,COUNT",
                 .limits = {TICK_LIMITS, SHEET_COUNT_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .form = "--sheet must be FIRST,COUNT with FIRST " + limits_text(TICK_LIMITS) +
                         " (decimal or 0x hex) and COUNT " + limits_text(SHEET_COUNT_LIMITS),
                 .help = "a contact sheet: the first views (camera " + camera_start +
                         ") of COUNT\nworlds, " + limits_text(SHEET_COUNT_LIMITS) +
                         ", from tick FIRST on, each next tick the next\n"
                         "different world, the tick written under each view"},
                {.names = {"--columns"},
                 .value = ValueForm::number,
                 .value_name = "C",
                 .limits = {COLUMNS_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .help = "views a row on the sheet, " + limits_text(COLUMNS_LIMITS) + " (default " +
                         number(SHEET_DEFAULT_COLUMNS) + "); a sheet stays within\n" +
                         number(IMAGE_MAX_SIDE) + " pixels a side and " + number(SHEET_MAX_PIXELS) +
                         " in all"},
                {.names = {"--flight"},
                 .value = ValueForm::text,
                 .value_name = "FILE",
                 .empty_refused = true,
                 .form = "--flight needs the name of a flight file",
                 .help = "a flight recorded by mirn --record FILE, as an animated GIF that\n"
                         "plays as long as the flight did; the file names the world and the\n"
                         "camera it starts at (" +
                         camera_start + " unless it says); " + FLIGHT_FROM_STANDARD_INPUT +
                         " reads it from standard\ninput, a pipe too"},
                {.names = {"--fps"},
                 .value = ValueForm::number,
                 .value_name = "F",
                 .limits = {FPS_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .form = "--fps must be 1.." + number(FPS_LIMITS.max) +
                         " frames a second, or 0 for a frame every move",
                 .help = "the flight's frames a second, 1.." + number(FPS_LIMITS.max) +
                         " (default " + number(FLIGHT_DEFAULT_FPS) +
                         "): each frame is the\n"
                         "view at its instant; 0 gives a frame for every recorded move, shown\n"
                         "for the recorded time instead"},
                {.names = {"--at"},
                 .value = ValueForm::number,
                 .value_name = "MS",
                 .limits = {AT_LIMITS},
                 .base = NumberBase::decimal_or_hex,
                 .help = "with --flight: instead of the animation, the one view shown MS\n"
                         "milliseconds into the flight, as a still (.png or .ppm): from the\n"
                         "camera after the last move at or before MS; 0..the flight's end"},
                {.names = {"--glide"},
                 .value = ValueForm::pair,
                 .value_name = "DX,DY",
                 .limits = {GLIDE_LIMITS, GLIDE_LIMITS},
                 .form = "--glide must be DX,DY with each " + limits_text(GLIDE_LIMITS),
                 .help = "a straight flight instead: the first frame from the camera, each\n"
                         "next one moved by DX to the right and DY forward (1/16 map cell,\n"
                         "each " +
                         limits_text(GLIDE_LIMITS) + ", wrapping at " + number(CAMERA_MASK + 1) +
                         "), 1/" + number(1000 / GLIDE_FRAME_MS) + " s a frame"},
                frames,
                {.names = {"-o", "--output"},
                 .value = ValueForm::text,
                 .value_name = "FILE",
                 .form = OUTPUT_FORM,
                 .help = ".png or .ppm for the view, .png or .pgm for a map, .gif for\n"
                         "--flight or --glide; - writes it to standard output (PNG, or GIF\n"
                         "for --flight or --glide)"},
                {.names = {"--help"}, .value = ValueForm::action, .help = "show this text"},
                {.names = {"--version"}, .value = ValueForm::action, .help = "show the version"},
            },
        .usage = "[--tick] [--camera] [--scale | --icon] "
                 "[--map [--stretch] | --pass | --palette | --sheet [--columns]] "
                 "[--flight [--fps | --at] | --glide --frames] -o",
        .about = "Writes the view of the world grown from tick N, or one of its maps, as an "
                 "image; or\n"
                 "an animated GIF of a flight.\n",
        .closing = "Each option may be given once. The manual page mirn-snapshot(1) says more of "
                   "each.\n",
        .usage_after_every_refusal = false,
        .out_of_range_quoted = false,
    };
    // What goes together, in the order the refusals are said: every subject but the view
    // excludes the others, and an animation shows the view.
    table.rules = {
        excludes({"--map", "--pass", "--palette", "--sheet"},
                 {"--map", "--pass", "--palette", "--sheet"},
                 "--map, --pass, --palette and --sheet do not go together: give one picture"),
        excludes({"--pass", "--palette", "--sheet"}, {"--flight", "--glide", "--icon"},
                 "--pass, --palette and --sheet make one still: not with --flight, --glide or "
                 "--icon"),
        excludes({"--sheet"}, {"--tick", "--camera"},
                 "--sheet shows first views from its own ticks: not with --tick or --camera"),
        excludes({"--palette"}, {"--tick", "--camera"},
                 "--tick and --camera do not go with --palette: the palette is the same in every "
                 "world and everywhere"),
        needs({"--columns"}, {"--sheet"}, "--columns goes with --sheet only"),
        needs({"--stretch"}, {"--map"}, "--stretch goes with --map only"),
        excludes({"--flight"}, {"--glide"}, "--flight and --glide do not go together"),
        excludes({"--flight"}, {"--tick"},
                 "--tick does not go with --flight: the flight file names its world"),
        excludes({"--flight"}, {"--camera"},
                 "--camera does not go with --flight: the flight file names where it starts"),
        excludes({"--flight", "--glide"}, {"--map"},
                 "--map does not go with --flight or --glide: animations show the view"),
        excludes({"--icon"}, {"--scale"},
                 "--icon and --scale do not go together: the icon's size is its own"),
        excludes({"--icon"}, {"--map"}, "--icon does not go with --map: an icon shows the view"),
        excludes({"--icon"}, {"--flight", "--glide"},
                 "--icon does not go with --flight or --glide: an icon is one still"),
        excludes({"--fps"}, {"--glide"},
                 "--fps goes with --flight only: a glide has " + number(1000 / GLIDE_FRAME_MS) +
                     " frames a second"),
        needs({"--fps"}, {"--flight"}, "--fps goes with --flight only"),
        needs({"--at"}, {"--flight"}, "--at goes with --flight only"),
        excludes({"--at"}, {"--fps"},
                 "--at and --fps do not go together: --at makes one still of the flight"),
        needs({"--frames"}, {"--glide"}, "--frames goes with --glide only"),
        needs({"--glide"}, {"--frames"}, "--glide needs --frames N; " + option_form(frames)),
    };
    // The rules are attached after the options because one of them quotes an entry. Their order is
    // part of the behaviour: it decides which refusal is said when a command line breaks more than
    // one.
    return table;
}

// The output's format must suit the picture: RGB views go to .ppm, greyscale maps to .pgm,
// animations to .gif.
bool check_output(bool output_given, SnapshotOptions* options, std::string* error) {
    if (!output_given) {
        *error = std::string("missing -o FILE; ") + OUTPUT_FORM;
        return false;
    }
    // flight_still is left out on purpose: it reads a flight file but makes one picture, so it
    // must pass the checks for stills below.
    const bool animation =
        options->motion == SnapshotMotion::flight || options->motion == SnapshotMotion::glide;
    if (animation) {
        // A device or pipe needs no extension: the animation is a GIF, as on standard output.
        if (options->output != "-" && lower_extension(options->output) != ".gif" &&
            !written_directly(options->output)) {
            *error = "-o FILE for --flight or --glide must end in .gif (or be - for GIF on "
                     "standard output), got '" +
                     echoed(options->output) + "'";
            return false;
        }
        // An animation leaves options->kind at its default, since that field describes the file
        // format of a still.
        return true;
    }
    // Caught before the general format check so that the message can say what was probably meant:
    // a still name for --at, or the missing --flight or --glide for the other pictures.
    if (lower_extension(options->output) == ".gif") {
        *error = options->motion == SnapshotMotion::flight_still
                     ? "-o FILE for --flight with --at must end in .png or .ppm: --at makes one "
                       "still, got '" +
                           echoed(options->output) + "'"
                     : "-o FILE ending in .gif is an animation: give --flight FILE or --glide "
                       "DX,DY --frames N, got '" +
                           echoed(options->output) + "'";
        return false;
    }
    // Derived from the subject rather than from --map, so it stays false for the view, the passes,
    // the palette and a sheet, which all hold colour.
    bool map = false;
    for (const SubjectName& subject : MAPS) {
        map = map || options->subject == subject.subject;
    }
    // image_kind_for_path must come first, because it fills in the kind that the second half
    // compares. PNG suits both sorts of picture, so only the mismatched raw format is refused:
    // --map height with a.ppm fails, and so does the view with a.pgm.
    if (!image_kind_for_path(options->output, &options->kind) ||
        options->kind == (map ? ImageKind::ppm : ImageKind::pgm)) {
        const char* what =
            map ? "-o FILE for a map must end in .png or .pgm"
            : options->subject == SnapshotSubject::view
                ? "-o FILE for the view must end in .png or .ppm"
                : "-o FILE for a pass, the palette or a sheet must end in .png or .ppm";
        *error = std::string(what) + " (or be - for PNG on standard output), got '" +
                 echoed(options->output) + "'";
        return false;
    }
    return true;
}

// What is too large about a sheet of count views in columns at scale, or "" when it fits: an
// image file holds at most IMAGE_MAX_SIDE pixels a side, and the whole sheet is held in memory
// (three bytes a pixel) before it is written.
std::string sheet_excess(int count, int columns, int scale) {
    const SheetLayout layout = sheet_layout(count, columns);
    // Each side is widened to 64 bits before it is multiplied by the scale. The callers try counts
    // up to SHEET_MAX_COUNT in as little as one column at scales up to 16, so these sizes can be
    // far beyond what an image may have.
    const std::int64_t width = static_cast<std::int64_t>(layout.width) * scale;
    const std::int64_t height = static_cast<std::int64_t>(layout.height) * scale;
    // The sides are tested before the area, so a sheet that breaks both limits is reported by its
    // side. A side of exactly IMAGE_MAX_SIDE is still allowed.
    if (width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) {
        return "more than " + number(IMAGE_MAX_SIDE) + " a side";
    }
    // The limit itself passes: 16384 x 16384 is exactly 1 << 28 pixels, and at three bytes each
    // that is the 768 MiB the sheet may take.
    if (width * height > SHEET_MAX_PIXELS) {
        return "more than " + number(SHEET_MAX_PIXELS) + " in all";
    }
    return "";
}

// The most views a sheet in columns at scale can hold: a sheet grows with its count, so the
// counts that fit run from 1 up to this one; 0 when not even one fits.
int largest_sheet_count(int columns, int scale) {
    int fits = 0; // the largest count known to fit
    // The search starts with two bounds that are never tried themselves: 0 stands for "none fits"
    // and SHEET_MAX_COUNT + 1 for "too many". Every count passed to sheet_excess is therefore in
    // 1..SHEET_MAX_COUNT.
    int too_many = SHEET_MAX_COUNT + 1;
    while (too_many - fits > 1) {
        // With the bounds more than 1 apart, middle lies strictly between them, so each pass
        // narrows the gap and the loop ends. The first middle is 0 + 32769 / 2 = 16384. The
        // conditional below selects which bound is assigned: fits moves up when that count fits,
        // else too_many moves down, and at most 16 passes are needed.
        const int middle = fits + (too_many - fits) / 2;
        (sheet_excess(middle, columns, scale).empty() ? fits : too_many) = middle;
    }
    return fits;
}

// What a refused sheet could be instead: the most worlds that fit as asked, then the number of
// columns nearest to the one asked that takes them all, or else the one that takes the most.
std::string sheet_advice(int count, int columns, int scale) {
    // The text opens with a semicolon because check_sheet_size appends it directly to the excess
    // in its one-line refusal.
    std::string advice = "; at most " + number(largest_sheet_count(columns, scale)) + " fit in " +
                         number(columns) + " columns at scale " + number(scale);
    int best_columns = 0;
    int best_count = 0;
    // Tries other column counts outwards from the one asked, the smaller of each pair first: from
    // 8 they are 7, 9, 6, 10 and so on. The last distance, SHEET_MAX_COLUMNS - 1, is the widest
    // gap two allowed counts can have, so none is missed wherever the search starts.
    for (int distance = 1; distance < SHEET_MAX_COLUMNS; ++distance) {
        for (const int other : {columns - distance, columns + distance}) {
            if (other < 1 || other > SHEET_MAX_COLUMNS) {
                // Skips just this neighbour; the one on the other side may still be in range. From
                // 8 columns, distance 8 gives 0, which is skipped, and 16, which is tried.
                continue;
            }
            if (sheet_excess(count, other, scale).empty()) {
                // Returning at the first match is what makes this the nearest column count, with
                // the smaller one winning a tie.
                return advice + "; --columns " + number(other) + " takes all " + number(count);
            }
            const int fits = largest_sheet_count(other, scale);
            // The strict comparison keeps the earlier candidate when two hold equally many worlds,
            // so the one nearest to the request is suggested.
            if (fits > best_count) {
                best_count = fits;
                best_columns = other;
            }
        }
    }
    // Other columns are mentioned only when they hold more than the ones asked for. If nothing
    // fits anywhere, best_count is still 0 and this is false, so the advice never suggests
    // --columns 0.
    if (best_count > largest_sheet_count(columns, scale)) {
        advice += ", and at most " + number(best_count) + " in any number of columns (--columns " +
                  number(best_columns) + ")";
    }
    return advice;
}

// A sheet must fit an image file, enlarged as asked, and the memory it is held in.
bool check_sheet_size(SnapshotOptions* options, std::string* error) {
    if (options->subject != SnapshotSubject::sheet) {
        return true;
    }
    // The default is written back to the options, not just used for the check, so the layout
    // measured here is the one the request carries on. For other subjects the function has already
    // returned and the field is left as it was.
    if (options->sheet_columns == 0) {
        options->sheet_columns = SHEET_DEFAULT_COLUMNS;
    }
    const int count = options->sheet_count;
    const int scale = options->scale;
    const std::string excess = sheet_excess(count, options->sheet_columns, scale);
    if (excess.empty()) {
        return true;
    }
    // Laid out again for the message, since sheet_excess returns only its reason. The refusal and
    // the advice both use the layout's own column count, so they speak of the same sheet.
    const SheetLayout layout = sheet_layout(count, options->sheet_columns);
    *error = "--sheet " + number(count) + " worlds in " + number(layout.columns) +
             " columns at scale " + number(scale) + " is " +
             number(static_cast<std::int64_t>(layout.width) * scale) + " x " +
             number(static_cast<std::int64_t>(layout.height) * scale) + " pixels, " + excess +
             sheet_advice(count, layout.columns, scale);
    return false;
}

} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The parser and the usage text both read this one table.
const OptionTable& snapshot_option_table() {
    static const OptionTable table = make_table();
    return table;
}

// Most fields are written only when their option was given, so the caller must pass a
// default-constructed SnapshotOptions for the defaults to hold. The closing checks run after the
// fields are filled, so after an error *options may be partly set and should not be used.
SnapshotRequest parse_snapshot_options(const std::vector<std::string>& arguments,
                                       SnapshotOptions* options, std::string* error) {
    // A bare command gets a short pointer to --help instead of the long list of file forms that
    // check_output gives for a missing -o.
    if (arguments.empty()) {
        *error = "missing -o FILE; mirn-snapshot --help lists the options";
        return SnapshotRequest::error;
    }
    const OptionsRead read = read_options(snapshot_option_table(), arguments);
    switch (read.outcome) {
    case OptionsOutcome::refused:
        *error = read.refusal;
        return SnapshotRequest::error;
    case OptionsOutcome::action:
        // The table has just two actions, so whatever is not --help is --version. A third action
        // would need its own case here, or it would print the version.
        return read.action == "--help" ? SnapshotRequest::help : SnapshotRequest::version;
    case OptionsOutcome::values:
        break;
    }
    // The rules leave at most one subject and one motion.
    if (const OptionValue& tick = read["--tick"]; tick.given) {
        options->tick = static_cast<std::uint32_t>(tick.numbers[0]);
    }
    if (const OptionValue& camera = read["--camera"]; camera.given) {
        options->camera_x = static_cast<std::int32_t>(camera.numbers[0]);
        options->camera_y = static_cast<std::int32_t>(camera.numbers[1]);
    }
    if (const OptionValue& scale = read["--scale"]; scale.given) {
        options->scale = static_cast<int>(scale.numbers[0]);
    }
    if (const OptionValue& icon = read["--icon"]; icon.given) {
        options->icon_size = static_cast<int>(icon.numbers[0]);
    }
    if (const OptionValue& map = read["--map"]; map.given) {
        // The number of a choice is its index in the table's list, which names_of built from MAPS
        // in the same order.
        options->subject = MAPS[map.numbers[0]].subject;
    }
    // Assigned without a test, since a flag that was not given simply means false.
    options->stretch = read["--stretch"].given;
    if (const OptionValue& pass = read["--pass"]; pass.given) {
        options->subject = PASSES[pass.numbers[0]].subject;
    }
    if (read["--palette"].given) {
        options->subject = SnapshotSubject::palette;
    }
    if (const OptionValue& sheet = read["--sheet"]; sheet.given) {
        options->subject = SnapshotSubject::sheet;
        // The pair arrives as two numbers in the order typed: --sheet 0x10,64 sets sheet_first to
        // 16 and sheet_count to 64.
        options->sheet_first = static_cast<std::uint32_t>(sheet.numbers[0]);
        options->sheet_count = static_cast<int>(sheet.numbers[1]);
    }
    if (const OptionValue& columns = read["--columns"]; columns.given) {
        options->sheet_columns = static_cast<int>(columns.numbers[0]);
    }
    if (const OptionValue& flight = read["--flight"]; flight.given) {
        options->motion = SnapshotMotion::flight;
        options->flight_path = flight.text;
    }
    if (const OptionValue& fps = read["--fps"]; fps.given) {
        // 0 is a real request here, one frame for every recorded move, so "not given" must leave
        // the field alone and keep FLIGHT_DEFAULT_FPS.
        options->fps = static_cast<int>(fps.numbers[0]);
    }
    if (const OptionValue& at = read["--at"]; at.given) {
        // This has to come after --flight: the rules let --at appear only with it, so motion is
        // flight by now and is replaced, while flight_path stays. In the opposite order --flight
        // would win and at_ms would go unused.
        options->motion = SnapshotMotion::flight_still;
        options->at_ms = static_cast<std::uint32_t>(at.numbers[0]);
    }
    if (const OptionValue& glide = read["--glide"]; glide.given) {
        options->motion = SnapshotMotion::glide;
        // The steps are signed: --glide -3,5 moves each frame 3 units to the left and 5 forward.
        options->glide_dx = static_cast<std::int32_t>(glide.numbers[0]);
        options->glide_dy = static_cast<std::int32_t>(glide.numbers[1]);
    }
    if (const OptionValue& frames = read["--frames"]; frames.given) {
        options->frames = static_cast<int>(frames.numbers[0]);
    }
    const OptionValue& output = read["-o"];
    options->output = output.text;
    // The size check reads the scale, count and columns, and the output check reads the motion and
    // subject, so both must follow all the assignments above. The first failure stops the line, so
    // *error holds one message, and an oversized sheet is reported before a missing -o.
    if (!check_sheet_size(options, error) || !check_output(output.given, options, error)) {
        return SnapshotRequest::error;
    }
    return SnapshotRequest::run;
}

const char* snapshot_usage() {
    // The string is static because the caller receives a pointer into it; a local one would be
    // gone when the function returns. The text is laid out once, on the first call.
    static const std::string text = help_text(snapshot_option_table());
    return text.c_str();
}
