// The flight recorder: the moves of the flight's watch (recording/flight_watch.h) streamed to the
// temporary file as they happen, so a flight of any length needs no memory beyond the stream's
// buffer.
#include "linux_program/flight_recorder.h"

#include "common/replacement_file.h"
#include "flight/flight_file.h"
#include "recording/flight_watch.h"
#include "win32_layer/layer_control.h"

#include <cerrno>
#include <cstdint>

namespace {

// A recording is under way while file.stream is open.
struct Recording {
    ReplacementFile file;
    FlightHeader header;
    bool header_written = false;
    int write_error = 0; // errno of the first failed write, or -1 for a failure without one
};

Recording recording;

void note_write(bool written) {
    if (!written && recording.write_error == 0) {
        recording.write_error = errno != 0 ? errno : -1;
    }
}

void note_move(const FlightMove& move);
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
    recording.header = start;
    start_flight_watch({note_move, end_without_writing});
    return true;
}

const char* flight_recording_temporary() {
    return recording.file.stream != nullptr ? recording.file.temporary.c_str() : "";
}

namespace {

void note_move(const FlightMove& move) {
    if (!header_ready()) {
        return;
    }
    errno = 0;
    note_write(write_flight_move(recording.file.stream, move));
}

void end_without_writing() {
    abandon_replacement(&recording.file);
    recording = Recording{};
    stop_flight_watch();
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
    note_write(write_flight_end(recording.file.stream, flight_watch_ms()));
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
