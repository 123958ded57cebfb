// Steering: how the eye moves for a pointer offset. The one rule the viewer's window procedure
// and the replay of a recorded flight both follow, so a replayed flight ends exactly where the
// flown one did.
//
// Offsets are screen pixels from CURSOR_HOME, x to the right and y downwards, taken modulo 2^32
// (a negative offset arrives as its two's complement). One pixel is one step of the camera, 1/16
// of a map cell; the camera wraps at 65,536 in both directions.
#pragma once

#include <cstdint>

// Moves the camera by a pointer offset: right moves the eye right (camera_x grows), up moves it
// forward (camera_y grows). Both results lie in 0..65535.
void steer_camera(std::int32_t* camera_x, std::int32_t* camera_y, std::uint32_t offset_right,
                  std::uint32_t offset_down);
