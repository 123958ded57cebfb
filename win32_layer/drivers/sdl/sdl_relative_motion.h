// Which of SDL's relative-mode motion is the hand's. In relative mode SDL 2.26 reports the
// pointer device's own relative motion, and also turns every absolute position the window system
// sends into a step from the last one: on Wayland a window that moves under the locked pointer
// (full screen entered or left, a tiled neighbour closed) gets the pointer's new place in it, which
// would steer by the window's displacement. SDL scales only the device's motion by its relative
// speed scale (SDL_HINT_MOUSE_RELATIVE_SPEED_SCALE), so the driver sets that scale to
// SDL_RELATIVE_MOTION_TAG: the device's steps come as whole multiples of it on both axes, and a
// step made of positions, smaller than any window (under 65536 pixels) on each axis and never 0
// on both, never is. Pure arithmetic, tested on its own.
#pragma once

// The relative speed scale the driver sets. A device step of more than 32767 pixels at once would
// not fit SDL's 32 bits: no hand makes one.
inline constexpr int SDL_RELATIVE_MOTION_TAG = 65536;

// The device's step in a motion event's (xrel, yrel), into *dx, *dy; false for a step SDL made of
// absolute positions (and for none).
inline bool sdl_device_motion(int xrel, int yrel, int* dx, int* dy) {
    if (xrel % SDL_RELATIVE_MOTION_TAG != 0 || yrel % SDL_RELATIVE_MOTION_TAG != 0 ||
        (xrel == 0 && yrel == 0)) {
        return false;
    }
    *dx = xrel / SDL_RELATIVE_MOTION_TAG;
    *dy = yrel / SDL_RELATIVE_MOTION_TAG;
    return true;
}
