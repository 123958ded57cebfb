// A flight's view at an instant: one pass over the file, steering by every move up to the instant;
// the view is drawn only once the end line has shown the whole file sound and long enough.
#include "tools/flight_still.h"

#include "flight/flight_file.h"
#include "tools/flight_input.h"

bool flight_still_view(const SnapshotOptions& options, SnapshotImage* view, std::string* error) {
    FlightInput input;
    if (!open_flight_input(options.flight_path, &input, error)) {
        return false;
    }
    SnapshotOptions at = options;
    at.motion = SnapshotMotion::still;
    at.subject = SnapshotSubject::view;
    std::string past_the_end;
    FlightVisitor visitor;
    visitor.on_header = [&](const FlightHeader& header) {
        at.tick = header.tick;
        at.camera_x = header.camera_x;
        at.camera_y = header.camera_y;
        return true;
    };
    visitor.on_move = [&](const FlightMove& move) {
        if (move.ms <= options.at_ms) {
            steer_by_move(&at.camera_x, &at.camera_y, move);
        }
        return true;
    };
    visitor.on_end = [&](std::uint32_t end_ms) {
        if (options.at_ms > end_ms) {
            past_the_end = "--at must be 0.." + std::to_string(end_ms) + " for " + input.name +
                           ", which ends at " + std::to_string(end_ms) + " ms, got " +
                           std::to_string(options.at_ms);
            return false;
        }
        return true;
    };
    std::string malformed;
    const bool read = read_flight(input.stream, visitor, &malformed);
    close_flight_input(&input);
    if (!read) {
        *error = !past_the_end.empty() ? past_the_end : input.name + ": " + malformed;
        return false;
    }
    *view = capture_snapshot(at);
    return true;
}
