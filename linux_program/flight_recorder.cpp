// The flight recorder. A steering move is a WM_MOUSEMOVE reaching the window at a position other
// than the one the program last asked the pointer to go to (SetCursorPos, before clamping): its
// offset from there is what the window steers by, so replaying the offsets replays the flight,
// also where the screen is too small for the pointer to reach that position. Lines are streamed
// to the temporary file as the moves happen, so a flight of any length needs no memory beyond
// the stream's buffer.
#include "linux_program/flight_recorder.h"

#include "common/replacement_file.h"
#include "flight/flight_file.h"
#include "win32_layer/layer_control.h"

#include <cerrno>
#include <cstdint>

// A recorded flight must replay at the scale it was shown at.
static_assert(FLIGHT_MAX_SCALE == WIN32_MAX_SCREEN_SCALE);

namespace {

// A recording is under way while file.stream is open.
struct Recording {
    ReplacementFile file;
    FlightHeader header;
    bool header_written = false;
    std::uint64_t start_ms = 0;
    std::uint32_t last_ms = 0;
    bool home_known = false;
    int home_x = 0;
    int home_y = 0;
    int write_error = 0; // errno of the first failed write, or -1 for a failure without one
};

Recording recording;

std::uint32_t elapsed_ms() {
    const std::uint64_t now = win32_steady_ms();
    const std::uint64_t elapsed = now > recording.start_ms ? now - recording.start_ms : 0;
    // A flight of more than 49 days keeps its last time; times never go back.
    const std::uint32_t ms =
        elapsed > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(elapsed);
    recording.last_ms = ms > recording.last_ms ? ms : recording.last_ms;
    return recording.last_ms;
}

void note_write(bool written) {
    if (!written && recording.write_error == 0) {
        recording.write_error = errno != 0 ? errno : -1;
    }
}

void note_pointer_request(int x, int y) {
    recording.home_known = true;
    recording.home_x = x;
    recording.home_y = y;
}

void note_dispatch(const MSG& message);
void end_without_writing();

// The header waits for the screen, which exists once the display is open.
bool header_ready() {
    int screen_width = 0;
    int screen_height = 0;
    win32_screen_size(&screen_width, &screen_height);
    if (!recording.header_written && screen_width > 0) {
        recording.header.screen_width = screen_width;
        recording.header.screen_height = screen_height;
        // The scale the flight started at, though an automatic one may have changed since.
        recording.header.scale = win32_screen_made_scale();
        errno = 0;
        note_write(write_flight_header(recording.file.stream, recording.header));
        recording.header_written = true;
    }
    return recording.header_written;
}

} // namespace

bool start_flight_recording(const std::string& path, const FlightHeader& start,
                            std::string* error) {
    end_without_writing();
    if (!open_replacement(path, &recording.file, error)) {
        return false;
    }
    win32_set_message_hooks({note_pointer_request, note_dispatch, end_without_writing});
    recording.header = start;
    recording.start_ms = win32_steady_ms();
    return true;
}

const char* flight_recording_temporary() {
    return recording.file.stream != nullptr ? recording.file.temporary.c_str() : "";
}

namespace {

void note_dispatch(const MSG& message) {
    if (message.message != WM_MOUSEMOVE || !recording.home_known) {
        return;
    }
    // Positions travel as 16 bits each, as the window reads them; the offset is taken in the same
    // 16 bits, so a position left of or above the screen gives its true, negative offset.
    const auto packed = static_cast<std::uint32_t>(message.lParam);
    FlightMove move;
    move.dx = static_cast<std::int16_t>(packed - static_cast<std::uint32_t>(recording.home_x));
    move.dy =
        static_cast<std::int16_t>((packed >> 16) - static_cast<std::uint32_t>(recording.home_y));
    if ((move.dx == 0 && move.dy == 0) || !header_ready()) {
        return; // the echo of the pointer's return
    }
    move.ms = elapsed_ms();
    errno = 0;
    note_write(write_flight_move(recording.file.stream, move));
}

void end_without_writing() {
    abandon_replacement(&recording.file);
    recording = Recording{};
    win32_set_message_hooks({nullptr, nullptr, nullptr});
}

} // namespace

bool finish_flight_recording(bool keep, std::string* error) {
    if (recording.file.stream == nullptr) {
        return true;
    }
    if (!keep) {
        end_without_writing();
        return true;
    }
    if (!header_ready()) {
        *error = replacement_error(recording.file.target, 0, "the display never opened");
        end_without_writing();
        return false;
    }
    errno = 0;
    note_write(write_flight_end(recording.file.stream, elapsed_ms()));
    if (recording.write_error != 0) {
        *error = replacement_error(recording.file.target,
                                   recording.write_error > 0 ? recording.write_error : 0,
                                   "write failed");
        end_without_writing();
        return false;
    }
    const bool committed = commit_replacement(&recording.file, error);
    end_without_writing(); // the file is committed or removed by now: nothing is left to abandon
    return committed;
}
