// The flight file reader on any bytes: it never reads past what it was given, and whatever it
// accepts lies within the format's limits and reads back the same once written again.
#include "flight/flight_file.h"
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Feeds arbitrary bytes to the flight reader as an in-memory file and aborts through fuzz_check
// when a promise is broken. A refused input needs only a well-formed error message. An accepted
// one goes through check_within_limits, is written to a second memory stream, read again and
// compared field by field with the first result. That round trip tests writer and reader against
// each other.
bool same_flight(const Flight& a, const Flight& b) {
    if (a.header.tick != b.header.tick || a.header.screen_width != b.header.screen_width ||
        a.header.screen_height != b.header.screen_height || a.header.scale != b.header.scale ||
        a.header.camera_named != b.header.camera_named || a.header.camera_x != b.header.camera_x ||
        a.header.camera_y != b.header.camera_y || a.end_ms != b.end_ms ||
        a.moves.size() != b.moves.size()) {
        return false;
    }
    // The sizes were found equal above, so one index serves both lists.
    for (std::size_t at = 0; at < a.moves.size(); ++at) {
        if (a.moves[at].dx != b.moves[at].dx || a.moves[at].dy != b.moves[at].dy ||
            a.moves[at].ms != b.moves[at].ms) {
            return false;
        }
    }
    return true;
}

void check_within_limits(const Flight& flight) {
    fuzz_check(flight.header.screen_width >= 1 && flight.header.screen_width <= 65535 &&
                   flight.header.screen_height >= 1 && flight.header.screen_height <= 65535,
               "screen within 1..65535");
    fuzz_check(flight.header.scale >= 1 && flight.header.scale <= FLIGHT_MAX_SCALE,
               "scale within 1..16");
    fuzz_check(flight.header.camera_x >= 0 && flight.header.camera_x <= CAMERA_MASK &&
                   flight.header.camera_y >= 0 && flight.header.camera_y <= CAMERA_MASK,
               "camera within 0..65535");
    // The camera fields keep their defaults unless a camera line was read, so any other value here
    // would mean the reader stored a camera without marking it as named.
    fuzz_check(flight.header.camera_named || (flight.header.camera_x == CAMERA_START &&
                                              flight.header.camera_y == CAMERA_START),
               "a flight that names no camera starts at the designed start");
    std::uint32_t last_ms = 0;
    for (const FlightMove& move : flight.moves) {
        fuzz_check(move.dx >= -FLIGHT_MAX_OFFSET && move.dx <= FLIGHT_MAX_OFFSET &&
                       move.dy >= -FLIGHT_MAX_OFFSET && move.dy <= FLIGHT_MAX_OFFSET,
                   "offsets within -65535..65535");
        fuzz_check(move.ms >= last_ms, "times never decrease");
        last_ms = move.ms;
    }
    fuzz_check(flight.end_ms >= last_ms, "the end comes after the last move");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of its own, so that a read past the end is one past this allocation.
    std::vector<std::uint8_t> bytes(data, data + size);
    std::FILE* in = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
    if (in == nullptr) {
        return 0; // fmemopen takes no empty buffer on every system; nothing to read anyway
    }
    Flight flight;
    std::string error;
    const bool accepted = read_whole_flight(in, &flight, &error);
    std::fclose(in);
    if (!accepted) {
        // Refused lines are quoted in the message, so this also tests that no raw newline from the
        // input gets into it.
        fuzz_check(error.rfind("line ", 0) == 0, "a refusal names its line");
        fuzz_check(error.find('\n') == std::string::npos, "a refusal is one line");
        return 0;
    }
    check_within_limits(flight);

    char* written = nullptr;
    std::size_t written_size = 0;
    // The stream allocates the buffer itself. written and written_size can be relied on only after
    // a flush or close, so out is closed before they are used, and the buffer is the caller's to
    // free.
    std::FILE* out = open_memstream(&written, &written_size);
    bool sound = write_flight_header(out, flight.header);
    for (const FlightMove& move : flight.moves) {
        sound = sound && write_flight_move(out, move);
    }
    sound = sound && write_flight_end(out, flight.end_ms);
    std::fclose(out);
    fuzz_check(sound, "an accepted flight can be written");
    std::FILE* again = fmemopen(written, written_size, "rb");
    Flight reread;
    // fuzz_check is a function, not a macro, so the read in its argument always takes place.
    fuzz_check(read_whole_flight(again, &reread, &error), "a written flight reads back");
    std::fclose(again);
    // Freed only after again is closed, since that stream reads straight from this buffer.
    std::free(written);
    fuzz_check(same_flight(flight, reread), "a written flight reads back the same");
    return 0;
}
