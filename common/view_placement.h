// Where the program's view sits in its screen, on each axis: centred, (screen - view) / 2 in
// C++'s division, which truncates toward zero, so that on a screen smaller than the view the view
// starts at zero or before it and is cut about equally on both sides. The shell draws the view
// there; the Win32 layer keeps it where a fresh start would draw it when the display changes.
#pragma once

// The view's first pixel on an axis of a screen screen_size pixels long (both in pixels).
constexpr int view_start(int screen_size, int view_size) {
    return (screen_size - view_size) / 2;
}
