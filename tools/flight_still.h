// One view of a recorded flight as a still, for mirn-snapshot --flight FILE --at MS: the view that
// was on the screen MS milliseconds into the flight, from the camera after the last move at or
// before MS (the start camera before the first), exactly as the animation of the flight with
// --fps 0 shows it then. MS may be 0..the flight's end; the whole file is read and checked first.
#pragma once

#include "tools/snapshot_capture.h"
#include "tools/snapshot_options.h"

#include <string>

// The view (256 x 200, unenlarged) of options.flight_path at options.at_ms. False with *error set
// to one line when the flight cannot be read, is malformed, or ends before at_ms.
bool flight_still_view(const SnapshotOptions& options, SnapshotImage* view, std::string* error);
