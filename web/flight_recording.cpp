// The page's record button: the flight being flown, from the press that starts it to the press
// that saves it, kept in memory as a flight file (flight/flight_file.h) through the flight's watch
// (recording/flight_watch.h), as mirn --record writes it. The flight starts where the eye is when
// the button is pressed: its camera line is written when that is not the designed start. When the
// program ends while recording, the flight ends there and is kept for the button to save.
#include "flight/flight_file.h"
#include "recording/flight_watch.h"
#include "win32_layer/layer_control.h"
#include "world/world_state.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>

namespace {

struct PageRecording {
    bool recording = false; // the watch hands its moves on
    char* text = nullptr;   // the flight so far, NUL-terminated; the whole flight once finished
    std::size_t length = 0;
    std::size_t capacity = 0;
    bool kept = true; // the memory for every line was had
    bool finished = false;
};

PageRecording recording;

void discard() {
    std::free(recording.text);
    recording = PageRecording{};
}

// Adds `length` characters of `line` to the flight, its buffer grown to twice what is needed (one
// copy of this for all its callers: every byte of the program is fetched).
[[gnu::noinline]] void keep(const char* line, int length) {
    if (length <= 0 || !recording.kept) {
        recording.kept = false;
        return;
    }
    const std::size_t needed = recording.length + static_cast<std::size_t>(length) + 1;
    if (needed > recording.capacity) {
        const std::size_t capacity = needed * 2;
        char* grown = static_cast<char*>(std::malloc(capacity));
        if (grown == nullptr) {
            recording.kept = false;
            return;
        }
        if (recording.text != nullptr) {
            std::memcpy(grown, recording.text, recording.length + 1);
        }
        std::free(recording.text);
        recording.text = grown;
        recording.capacity = capacity;
    }
    std::memcpy(recording.text + recording.length, line, static_cast<std::size_t>(length) + 1);
    recording.length += static_cast<std::size_t>(length);
}

void note_move(const FlightMove& move) {
    char line[FLIGHT_LINE_TEXT];
    keep(line, format_flight_move(line, move));
}

void finish() {
    char line[FLIGHT_LINE_TEXT];
    keep(line, format_flight_end(line, flight_watch_ms()));
    recording.recording = false;
    recording.finished = true;
}

void finish_at_reset() {
    if (recording.recording) {
        finish();
    }
}

// Starts recording from the view on the screen now, dropping a flight not saved: true, or false
// when the program shows no screen.
bool start_recording() {
    int width = 0;
    int height = 0;
    win32_screen_size(&width, &height);
    stop_flight_watch();
    discard();
    if (width <= 0) {
        return false;
    }
    FlightHeader header;
    header.tick = GetTickCount();
    header.screen_width = width;
    header.screen_height = height;
    header.scale = win32_screen_made_scale();
    header.camera_x = world_state.camera_x;
    header.camera_y = world_state.camera_y;
    header.camera_named = header.camera_x != CAMERA_START || header.camera_y != CAMERA_START;
    char text[FLIGHT_HEADER_TEXT];
    keep(text, format_flight_header(text, header));
    recording.recording = true;
    start_flight_watch({note_move, finish_at_reset});
    return true;
}

} // namespace

// The record button, one call for both of its presses (the page fetches every byte of them).
// save 0: starts recording from the view on the screen now, dropping a flight not saved; gives
// "" then, or null when the program shows no screen. save 1: ends the recording (if the program
// has not ended it) and gives the whole flight file as text, kept until the next start; null when
// nothing was recorded or the memory for it was not had.
extern "C" EMSCRIPTEN_KEEPALIVE const char* page_record(int save) {
    if (save == 0) {
        return start_recording() ? "" : nullptr;
    }
    if (recording.recording) {
        finish(); // its end time is the watch's
        stop_flight_watch();
    }
    return recording.finished && recording.kept ? recording.text : nullptr;
}
