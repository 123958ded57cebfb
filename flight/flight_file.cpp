// The flight format's writer and its strict reader. The reader names the line of the first fault
// and shows the line as it stands (control characters as '?'), so a user can find it in an
// editor.
#include "flight/flight_file.h"

#include "common/command_options.h"
#include "common/strict_decimal.h"
#include "world/camera_steering.h"
#include "world/world_state.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Turns flights into lines of text and back again in one forward pass. When reading, next_line
// takes bytes off the stream, read_line turns its failures into messages, and read_flight checks
// the words of the current line and passes the values to the visitor. One Reading goes through the
// helpers with the line buffer, the line number and the last time, so what was taken from a line
// must be used before the next read_line overwrites it. The writers format a piece into a fixed
// buffer and then hand it to the stream.
constexpr const char* MAGIC = "mirn-flight";
constexpr std::int64_t MAX_TICK = UINT32_MAX; // a world's tick: what build_world takes
constexpr std::int64_t MAX_MS = UINT32_MAX;   // a time since start-up: the layer's 32-bit clock
constexpr std::int64_t MAX_SIDE = 65535;      // a screen's width or height

// One line of the file without its newline, or why there is none.
enum class LineResult { line, end_of_file, too_long, no_newline, read_error };

// The buffer needs FLIGHT_MAX_LINE + 1 bytes. It is NUL-terminated only when the result is line;
// after the other results only *length says how much of it holds text.
LineResult next_line(std::FILE* in, char* line, int* length) {
    *length = 0;
    for (;;) {
        const int c = std::getc(in);
        // getc returns EOF for a failure and for the end alike, so ferror is asked first;
        // otherwise a disk error would pass for a file that ends here. Nothing runs in between
        // that could disturb errno, which read_line puts into its message.
        if (c == EOF && std::ferror(in) != 0) {
            return LineResult::read_error;
        }
        if (c == EOF) {
            return *length == 0 ? LineResult::end_of_file : LineResult::no_newline;
        }
        if (c == '\n') {
            line[*length] = '\0';
            return LineResult::line;
        }
        // Tested after the newline, so a line of exactly 100 characters followed by its newline
        // passes and the 101st character is what fails. This also keeps a byte free for the NUL.
        if (*length == FLIGHT_MAX_LINE) {
            return LineResult::too_long;
        }
        // A NUL inside a line must not end it early: it becomes a character no form accepts.
        line[(*length)++] = c == '\0' ? '\x01' : static_cast<char>(c);
    }
}

std::string shown(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        // Compared as unsigned: where char is signed, a byte such as 0xC3 would be negative and
        // count as a control character. Bytes from 0x80 up stay as they are, so UTF-8 text
        // survives.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return text;
}

// Splits line at single spaces into exactly count words; false for any other spacing.
bool split_words(std::string_view line, std::string_view* words, int count) {
    int found = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        const std::string_view word =
            line.substr(start, space == std::string_view::npos ? line.npos : space - start);
        // An empty word means an empty line, a leading or trailing space, or two spaces in a row.
        // The test on found comes before the store, so a line with too many words never writes
        // past the caller's array.
        if (word.empty() || found == count) {
            return false;
        }
        words[found++] = word;
        if (space == std::string_view::npos) {
            return found == count;
        }
        start = space + 1;
    }
}

// Folds "not a number" and "out of range" into one false, as the callers answer both with the
// expected form, which names the range.
bool number(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t* value) {
    return parse_decimal(text, min, max, value) == DecimalResult::ok;
}

// The reader's position and the last time seen.
struct Reading {
    std::FILE* in = nullptr;
    std::string* error = nullptr;
    int line_number = 0;
    // current and split_words return views into this buffer, not copies; the next read_line
    // changes what they show.
    char line[FLIGHT_MAX_LINE + 1] = {};
    int length = 0;
    // Starts at 0, so the first time in a file passes whatever it is.
    std::uint32_t last_ms = 0;
};

// Returns false in every case, so a caller can report and leave with a single return.
bool fail(Reading* reading, const std::string& what) {
    *reading->error = "line " + std::to_string(reading->line_number) + ": " + what;
    return false;
}

// Reads the next line, which must exist: `expected` says what it should have been.
bool read_line(Reading* reading, const char* expected) {
    ++reading->line_number;
    switch (next_line(reading->in, reading->line, &reading->length)) {
    case LineResult::line:
        // Named on its own: shown as '?', a carriage return before the newline is all but
        // invisible in the message, and an editor that saves CR LF line ends puts one on every
        // line.
        if (reading->length > 0 && reading->line[reading->length - 1] == '\r') {
            return fail(reading, "ends in a carriage return: the file has CR LF (Windows) line "
                                 "ends; a flight file's lines end in LF alone");
        }
        return true;
    case LineResult::end_of_file:
        return fail(reading, std::string("the file ends here; expected ") + expected);
    case LineResult::too_long:
        return fail(reading, "longer than " + std::to_string(FLIGHT_MAX_LINE) + " characters");
    case LineResult::read_error:
        return fail(reading, std::string("cannot be read: ") + std::strerror(errno));
    case LineResult::no_newline:
        return fail(reading, "the file ends inside this line (no newline after '" +
                                 shown({reading->line, static_cast<std::size_t>(reading->length)}) +
                                 "')");
    }
    return false;
}

std::string_view current(const Reading& reading) {
    return {reading.line, static_cast<std::size_t>(reading.length)};
}

bool expected_form(Reading* reading, const char* form) {
    return fail(reading,
                std::string("expected '") + form + "', got '" + shown(current(*reading)) + "'");
}

bool read_version(Reading* reading) {
    const std::string form = std::string(MAGIC) + " " + std::to_string(FLIGHT_VERSION);
    if (!read_line(reading, form.c_str())) {
        return false;
    }
    std::string_view words[2];
    std::int64_t version = 0;
    // The number is read up to INT32_MAX rather than compared with the one known version, so
    // "mirn-flight 2" gets the message about versions below while "mirn-flight x" is called no
    // flight file.
    if (!split_words(current(*reading), words, 2) || words[0] != MAGIC ||
        !number(words[1], 0, INT32_MAX, &version)) {
        return fail(reading, "not a flight file: expected '" + form + "', got '" +
                                 shown(current(*reading)) + "'");
    }
    if (version != FLIGHT_VERSION) {
        return fail(reading, "flight file version " + std::to_string(version) +
                                 "; this program reads version " + std::to_string(FLIGHT_VERSION));
    }
    return true;
}

// A line "NAME V1 .. Vn" with each value in min..max.
bool read_fields(Reading* reading, const char* name, int count, std::int64_t min, std::int64_t max,
                 std::int64_t* values, const char* form) {
    if (!read_line(reading, form)) {
        return false;
    }
    // Room for the name and three values, so count may be at most 3.
    std::string_view words[4];
    if (!split_words(current(*reading), words, count + 1) || words[0] != name) {
        return expected_form(reading, form);
    }
    for (int i = 0; i < count; ++i) {
        if (!number(words[i + 1], min, max, &values[i])) {
            return expected_form(reading, form);
        }
    }
    return true;
}

// The order of the lines is fixed. Each value is range-checked before its cast, so the narrowing
// to 32 bits loses nothing; values is reused from line to line and must be copied out before the
// next read_fields.
bool read_header(Reading* reading, FlightHeader* header) {
    std::int64_t values[2];
    const std::string tick_form = "tick T, T 0.." + std::to_string(MAX_TICK);
    if (!read_version(reading) ||
        !read_fields(reading, "tick", 1, 0, MAX_TICK, values, tick_form.c_str())) {
        return false;
    }
    header->tick = static_cast<std::uint32_t>(values[0]);
    const std::string screen_form = "screen W H, each 1.." + std::to_string(MAX_SIDE);
    if (!read_fields(reading, "screen", 2, 1, MAX_SIDE, values, screen_form.c_str())) {
        return false;
    }
    header->screen_width = static_cast<int>(values[0]);
    header->screen_height = static_cast<int>(values[1]);
    const std::string scale_form = "scale N, N 1.." + std::to_string(FLIGHT_MAX_SCALE);
    if (!read_fields(reading, "scale", 1, 1, FLIGHT_MAX_SCALE, values, scale_form.c_str())) {
        return false;
    }
    header->scale = static_cast<int>(values[0]);
    return true;
}

bool time_in_order(Reading* reading, std::int64_t ms) {
    // Equal times are allowed: after 1532, another 1532 passes and 1531 is refused. The caller has
    // already held ms to 0..MAX_MS, so the cast below keeps its value.
    if (ms < reading->last_ms) {
        return fail(reading, std::to_string(ms) + " ms is earlier than the " +
                                 std::to_string(reading->last_ms) + " ms before it");
    }
    reading->last_ms = static_cast<std::uint32_t>(ms);
    return true;
}

// The optional line after the header: read when the line there starts with "camera". False on a
// malformed one.
bool read_camera(Reading* reading, FlightHeader* header) {
    static const std::string form = "camera X Y, each 0.." + std::to_string(CAMERA_MASK);
    std::string_view words[3];
    std::int64_t x = 0;
    std::int64_t y = 0;
    // Works on the line read_flight has already read, and stores nothing in the header until both
    // numbers are good.
    if (!split_words(current(*reading), words, 3) || words[0] != "camera" ||
        !number(words[1], 0, CAMERA_MASK, &x) || !number(words[2], 0, CAMERA_MASK, &y)) {
        return expected_form(reading, form.c_str());
    }
    header->camera_named = true;
    header->camera_x = static_cast<std::int32_t>(x);
    header->camera_y = static_cast<std::int32_t>(y);
    return true;
}

// A bare "camera" counts too, so a damaged camera line is answered with the camera form. "cameras
// 1 2" does not match and is judged as a step.
bool starts_with_camera(std::string_view line) {
    return line == "camera" || line.rfind("camera ", 0) == 0;
}

// What may follow the header, line by line.
const std::string& step_form() {
    static const std::string form =
        "move DX DY MS or end MS, DX and DY " + std::to_string(-FLIGHT_MAX_OFFSET) + ".." +
        std::to_string(FLIGHT_MAX_OFFSET) + ", MS 0.." + std::to_string(MAX_MS);
    return form;
}

} // namespace

int format_flight_header(char* text, const FlightHeader& header) {
    int length = std::snprintf(
        text, FLIGHT_HEADER_TEXT, "%s %d\ntick %" PRIu32 "\nscreen %d %d\nscale %d\n", MAGIC,
        FLIGHT_VERSION, header.tick, header.screen_width, header.screen_height, header.scale);
    if (header.camera_named && length > 0) {
        // Continues at the first part's NUL, overwriting it, with only the remaining space offered
        // to snprintf.
        length +=
            std::snprintf(text + length, static_cast<std::size_t>(FLIGHT_HEADER_TEXT - length),
                          "camera %" PRId32 " %" PRId32 "\n", header.camera_x, header.camera_y);
    }
    return length;
}

int format_flight_move(char* line, const FlightMove& move) {
    // Even with extreme field values the line is 40 characters ("move -2147483648 -2147483648
    // 4294967295" and the newline), well inside FLIGHT_LINE_TEXT.
    return std::snprintf(line, FLIGHT_LINE_TEXT, "move %" PRId32 " %" PRId32 " %" PRIu32 "\n",
                         move.dx, move.dy, move.ms);
}

int format_flight_end(char* line, std::uint32_t ms) {
    return std::snprintf(line, FLIGHT_LINE_TEXT, "end %" PRIu32 "\n", ms);
}

bool write_flight_header(std::FILE* out, const FlightHeader& header) {
    char text[FLIGHT_HEADER_TEXT];
    // fputs reports only that the stream took the text. With buffering, a full disk may show up
    // later, when the stream is flushed or closed.
    return format_flight_header(text, header) > 0 && std::fputs(text, out) >= 0;
}

bool write_flight_move(std::FILE* out, const FlightMove& move) {
    char line[FLIGHT_LINE_TEXT];
    return format_flight_move(line, move) > 0 && std::fputs(line, out) >= 0;
}

bool write_flight_end(std::FILE* out, std::uint32_t ms) {
    char line[FLIGHT_LINE_TEXT];
    return format_flight_end(line, ms) > 0 && std::fputs(line, out) >= 0;
}

void steer_by_move(std::int32_t* camera_x, std::int32_t* camera_y, const FlightMove& move) {
    // The conversion to unsigned is modulo 2^32: -5 becomes 4294967291, which still acts as -5 in
    // wrapping 32-bit addition.
    steer_camera(camera_x, camera_y, static_cast<std::uint32_t>(move.dx),
                 static_cast<std::uint32_t>(move.dy));
}

// All three callbacks must be set, as calling an empty std::function throws. Header and moves are
// handed on while later lines are still unread, so a caller must be ready to drop them when the
// result is false.
bool read_flight(std::FILE* in, const FlightVisitor& visitor, std::string* error) {
    Reading reading;
    reading.in = in;
    reading.error = error;
    FlightHeader header;
    // The line after the header is read before on_header runs, because only that line tells
    // whether a camera belongs to the header. A file that stops after "scale" therefore never
    // reaches the visitor.
    if (!read_header(&reading, &header) || !read_line(&reading, step_form().c_str())) {
        return false;
    }
    if (starts_with_camera(current(reading))) {
        if (!read_camera(&reading, &header) || !read_line(&reading, step_form().c_str())) {
            return false;
        }
    }
    if (!visitor.on_header(header)) {
        return false;
    }
    // Each turn takes the line read last, then reads the next.
    for (;;) {
        std::string_view words[4];
        std::int64_t values[3];
        const std::string_view line = current(reading);
        // An "end" line with a bad number is not reported here; it falls through to the move test,
        // fails there and gets the message naming both forms.
        if (split_words(line, words, 2) && words[0] == "end" &&
            number(words[1], 0, MAX_MS, &values[0])) {
            if (!time_in_order(&reading, values[0])) {
                return false;
            }
            // A separate buffer, as this read only asks whether the file is over. Even an empty
            // line after the end counts as something following, and the raised line number names
            // that line.
            char extra[FLIGHT_MAX_LINE + 1];
            int length = 0;
            ++reading.line_number;
            if (next_line(in, extra, &length) != LineResult::end_of_file) {
                return fail(&reading, "nothing may follow the end line");
            }
            return visitor.on_end(static_cast<std::uint32_t>(values[0]));
        }
        if (!split_words(line, words, 4) || words[0] != "move" ||
            !number(words[1], -FLIGHT_MAX_OFFSET, FLIGHT_MAX_OFFSET, &values[0]) ||
            !number(words[2], -FLIGHT_MAX_OFFSET, FLIGHT_MAX_OFFSET, &values[1]) ||
            !number(words[3], 0, MAX_MS, &values[2])) {
            return expected_form(&reading, step_form().c_str());
        }
        if (!time_in_order(&reading, values[2])) {
            return false;
        }
        FlightMove move;
        move.dx = static_cast<std::int32_t>(values[0]);
        move.dy = static_cast<std::int32_t>(values[1]);
        move.ms = static_cast<std::uint32_t>(values[2]);
        if (!visitor.on_move(move) || !read_line(&reading, step_form().c_str())) {
            return false;
        }
    }
}

bool read_whole_flight(std::FILE* in, Flight* flight, std::string* error) {
    *flight = Flight{};
    // The callbacks accept everything, so a false result always comes from the reader and has an
    // error text. The flight then holds whatever was read before the fault.
    FlightVisitor visitor;
    visitor.on_header = [&](const FlightHeader& header) {
        flight->header = header;
        return true;
    };
    visitor.on_move = [&](const FlightMove& move) {
        flight->moves.push_back(move);
        return true;
    };
    visitor.on_end = [&](std::uint32_t ms) {
        flight->end_ms = ms;
        return true;
    };
    return read_flight(in, visitor, error);
}

bool read_flight_file(const std::string& path, Flight* flight, std::string* error) {
    // Binary mode keeps carriage returns in the data on systems that would translate them, so
    // read_line can name them.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        *error = "cannot read " + escaped(path) + ": " + std::strerror(errno);
        return false;
    }
    std::string reason;
    const bool read = read_whole_flight(in, flight, &reason);
    std::fclose(in);
    if (!read) {
        *error = escaped(path) + ": " + reason;
    }
    return read;
}
