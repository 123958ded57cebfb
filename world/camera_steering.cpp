/*
 * Adds a pointer offset to the camera position in place, keeping the low 16 bits of each
 * coordinate.
 */
#include "world/camera_steering.h"

#include "world/world_state.h"

void steer_camera(std::int32_t* camera_x, std::int32_t* camera_y, std::uint32_t offset_right,
                  std::uint32_t offset_down) {
    // Unsigned, so the wrap is plain modular arithmetic.
    const std::uint32_t x = static_cast<std::uint32_t>(*camera_x) + offset_right;
    // Subtracted because offsets grow downwards: 0xFFFFFFF6, ten pixels up, adds 10.
    const std::uint32_t y = static_cast<std::uint32_t>(*camera_y) - offset_down;
    *camera_x = static_cast<std::int32_t>(x & CAMERA_MASK);
    *camera_y = static_cast<std::int32_t>(y & CAMERA_MASK);
}
