// Flight files: a recorded flight over one world, as a small versioned text format that the
// Linux program writes (mirn --record FILE) and mirn-snapshot turns into an animated picture.
// docs/flight-files.md describes the format for users; this header is its one definition.
//
//     mirn-flight 1          magic and version
//     tick 9320              the world: the tick build_world was given, 0..4294967295
//     screen 640 480         the screen the program drew on, in its own pixels, 1..65535 each
//     scale 1                how many display pixels each screen pixel took, 1..16
//     camera 2000 3000       optional: where the eye started, 1/16 map cell, 0..65535 each;
//                              without it (CAMERA_START, CAMERA_START), the designed start
//     move 10 -5 1532        one steering move: the pointer's offset from CURSOR_HOME (x right,
//     move -3 2 1601           y down, -65535..65535) and the milliseconds since start-up
//     end 4021               the milliseconds since start-up when the program ended
//
// Every line ends in a newline; fields are separated by one space; numbers are strict decimal.
// Times never decrease from one line to the next. The start view is the world seen from the
// start camera; each move then steers the camera as the viewer does (steer_by_move), and shows
// one frame. A file without the camera line is written exactly as before the line existed.
#pragma once

#include "world/world_state.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

inline constexpr int FLIGHT_VERSION = 1;
inline constexpr int FLIGHT_MAX_SCALE = 16;
inline constexpr std::int32_t FLIGHT_MAX_OFFSET = 65535; // largest pointer offset either way
inline constexpr int FLIGHT_MAX_LINE = 100;              // characters in a line, without newline

// The lines before the moves.
struct FlightHeader {
    std::uint32_t tick = 0;
    int screen_width = 0;
    int screen_height = 0;
    int scale = 1;
    bool camera_named = false;            // the camera line is there (written only when true)
    std::int32_t camera_x = CAMERA_START; // the start camera, 1/16 map cell, 0..CAMERA_MASK
    std::int32_t camera_y = CAMERA_START;
};

// One steering move.
struct FlightMove {
    std::int32_t dx = 0;  // pointer offset from CURSOR_HOME, screen pixels to the right
    std::int32_t dy = 0;  // pointer offset from CURSOR_HOME, screen pixels down
    std::uint32_t ms = 0; // milliseconds since start-up
};

// The lines as text, for a writer that keeps them itself (the page's recorder): into a buffer of
// FLIGHT_LINE_TEXT bytes (the header's: FLIGHT_HEADER_TEXT), newline and NUL included; each
// returns the characters written, the NUL not counted.
inline constexpr int FLIGHT_LINE_TEXT = FLIGHT_MAX_LINE + 2;
inline constexpr int FLIGHT_HEADER_TEXT = 5 * (FLIGHT_MAX_LINE + 1) + 1; // its five lines at most
int format_flight_header(char* text, const FlightHeader& header);
int format_flight_move(char* line, const FlightMove& move);
int format_flight_end(char* line, std::uint32_t ms);

// Writing, line by line; each is false when the stream refused the line.
bool write_flight_header(std::FILE* out, const FlightHeader& header);
bool write_flight_move(std::FILE* out, const FlightMove& move);
bool write_flight_end(std::FILE* out, std::uint32_t ms);

// The camera after one move, steered as the viewer steers: the pointer's offset right moves the
// eye right, up moves it forward, one pixel per 1/16 map cell, both wrapping at 65536
// (steer_camera, world/camera_steering.h).
void steer_by_move(std::int32_t* camera_x, std::int32_t* camera_y, const FlightMove& move);

// What read_flight hands on, in file order; a callback returning false stops the reading.
struct FlightVisitor {
    std::function<bool(const FlightHeader&)> on_header;
    std::function<bool(const FlightMove&)> on_move;
    std::function<bool(std::uint32_t end_ms)> on_end; // called only once the whole file is sound
};

// Reads a flight from in, line by line, holding one line in memory at a time. Returns true once
// on_end has accepted the end. On a malformed file returns false with *error set to one line
// "line N: what is wrong" (a file of another version is refused on line 1); when a callback
// stops the reading, returns false with *error untouched.
bool read_flight(std::FILE* in, const FlightVisitor& visitor, std::string* error);

// A whole flight in memory.
struct Flight {
    FlightHeader header;
    std::vector<FlightMove> moves;
    std::uint32_t end_ms = 0;
};

// Reads a whole flight from in into *flight; errors as read_flight.
bool read_whole_flight(std::FILE* in, Flight* flight, std::string* error);

// Reads the flight file at path into *flight; errors as read_flight, prefixed "PATH: ", or
// "cannot read PATH: reason".
bool read_flight_file(const std::string& path, Flight* flight, std::string* error);
