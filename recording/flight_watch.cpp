// The watch of a flight being flown (flight_watch.h).
#include "recording/flight_watch.h"

#include "win32_layer/layer_control.h"

// A recorded flight must replay at the scale it was shown at.
static_assert(FLIGHT_MAX_SCALE == WIN32_MAX_SCREEN_SCALE);

namespace {

struct Watch {
    FlightWatcher watcher{nullptr, nullptr};
    std::uint64_t start_ms = 0;
    std::uint32_t last_ms = 0;
    bool home_known = false;
    int home_x = 0;
    int home_y = 0;
};

Watch watch;

void note_pointer_request(int x, int y) {
    watch.home_known = true;
    watch.home_x = x;
    watch.home_y = y;
}

void note_dispatch(const MSG& message) {
    if (message.message != WM_MOUSEMOVE || !watch.home_known || watch.watcher.move == nullptr) {
        return;
    }
    // Positions travel as 16 bits each, as the window reads them; the offset is taken in the same
    // 16 bits, so a position left of or above the screen gives its true, negative offset.
    const auto packed = static_cast<std::uint32_t>(message.lParam);
    FlightMove move;
    move.dx = static_cast<std::int16_t>(packed - static_cast<std::uint32_t>(watch.home_x));
    move.dy = static_cast<std::int16_t>((packed >> 16) - static_cast<std::uint32_t>(watch.home_y));
    if (move.dx == 0 && move.dy == 0) {
        return; // the echo of the pointer's return
    }
    move.ms = flight_watch_ms();
    watch.watcher.move(move);
}

void note_reset() {
    if (watch.watcher.reset != nullptr) {
        watch.watcher.reset(); // may still read flight_watch_ms
    }
    watch = Watch{};
}

} // namespace

void start_flight_watch(const FlightWatcher& watcher) {
    watch = Watch{};
    watch.watcher = watcher;
    watch.start_ms = win32_steady_ms();
    // Started mid-run, the moves are measured from where the program last put the pointer.
    watch.home_known = win32_pointer_request(&watch.home_x, &watch.home_y);
    win32_set_message_hooks({note_pointer_request, note_dispatch, note_reset});
}

std::uint32_t flight_watch_ms() {
    const std::uint64_t now = win32_steady_ms();
    const std::uint64_t elapsed = now > watch.start_ms ? now - watch.start_ms : 0;
    const std::uint32_t ms =
        elapsed > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(elapsed);
    watch.last_ms = ms > watch.last_ms ? ms : watch.last_ms;
    return watch.last_ms;
}

void stop_flight_watch() {
    watch = Watch{};
    win32_set_message_hooks({nullptr, nullptr, nullptr});
}
