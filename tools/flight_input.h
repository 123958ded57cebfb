// The flight file mirn-snapshot reads, which it reads twice (checked whole, then drawn): a file by
// name, or standard input for "-". Standard input that cannot be read again from its start (a
// pipe, a terminal) is first copied whole into a temporary file in $TMPDIR (or /tmp), which has
// no name from the moment it is made: it goes with the process however the process ends, a signal
// included, and nothing is ever left behind. A named file that can be read only once (a named
// pipe) is refused, saying that "-" takes a flight from a pipe.
#pragma once

#include <cstdio>
#include <string>

inline constexpr const char* FLIGHT_FROM_STANDARD_INPUT = "-";

// An open flight; `stream` reads from its start again after a rewind.
struct FlightInput {
    std::FILE* stream = nullptr;
    std::string name; // as messages name it: the path (escaped), or "standard input"
    bool own = false; // stream is closed by close_flight_input (not standard input itself)
};

// Opens path ("-" for standard input) as above; false with *error set to one line, "cannot read
// NAME: reason".
bool open_flight_input(const std::string& path, FlightInput* input, std::string* error);

// Rewinds the flight to its start; false with *error set when it cannot.
bool rewind_flight_input(FlightInput* input, std::string* error);

// Closes what open_flight_input opened.
void close_flight_input(FlightInput* input);
