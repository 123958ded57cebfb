// The Linux program's flight recorder (--record FILE): it takes the steering moves of the flight's
// watch (recording/flight_watch.h) and streams one line per move to a temporary file beside FILE,
// renamed into place when the program ends (a device or a pipe is written directly:
// common/replacement_file.h); a reset of the layer removes it unwritten. Times are milliseconds
// of the layer's steady clock since the recording started; positions are screen pixels.
#pragma once

#include "flight/flight_file.h"

#include <cstdint>
#include <string>

// Starts recording the flight into `path`: creates the temporary file beside it at once, so a
// path that cannot be written is known before the program runs; false with *error (one line
// "cannot write PATH: reason") when it cannot. The flight's clock starts now; `start` names the
// world's tick, which GetTickCount must give the program (win32_fix_tick_count), and the camera
// the eye starts at (camera_named when not the designed start); the screen is filled in once the
// display is open.
bool start_flight_recording(const std::string& path, const FlightHeader& start, std::string* error);

// The temporary file of the recording in progress, or "" when none is: what an interrupted
// program must remove. Stays valid until the recording ends.
const char* flight_recording_temporary();

// Ends the recording. With keep, writes the end line and renames the flight into place (false
// with *error when that fails, and nothing is left); without, removes the temporary file. True
// when no recording was in progress.
bool finish_flight_recording(bool keep, std::string* error);
