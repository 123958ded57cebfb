// The camera as both programs take it on the command line, --camera X,Y: where the viewer starts
// (mirn) or where a picture is seen from (mirn-snapshot), in 1/16 map cell, each 0..CAMERA_MASK,
// decimal or 0x hexadecimal. One declaration of its form and limits, so the place one program
// names is always one the other takes.
#pragma once

#include "common/option_table.h"
#include "world/world_state.h"

#include <string>

inline constexpr NumberLimits CAMERA_LIMITS = {0, CAMERA_MASK}; // each of X and Y

// "1000,1000": the designed start, as the options print it.
std::string camera_start_text();

// The --camera option with the program's own help lines; its value's numbers are X and Y.
TableOption camera_option(std::string help);
