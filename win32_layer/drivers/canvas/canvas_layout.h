// Where the page shows the program's screen: the whole-number scale, the program's screen size at
// start-up and where that screen sits on the canvas after the window changes. Plain arithmetic on
// device pixels, with no browser in it, so that it is built and checked natively as well.
//
// The program sees one screen for its whole run (the window's size in device pixels divided by
// the scale at start-up, as the Linux program's --scale has it) and draws its view in that
// screen's middle, everything else black. When the window changes, the page keeps that screen
// and shows it at the new scale, shifted so that the view lands exactly where a fresh start in
// the new window would put it: whole, centred on whole device pixels, black around it.
#pragma once

inline constexpr int CANVAS_MAX_SCALE = 16;   // the largest scale ?scale= takes and the page picks
inline constexpr int CANVAS_VIEW_WIDTH = 256; // the program's view, in screen pixels
inline constexpr int CANVAS_VIEW_HEIGHT = 200;
// The least screen a scale may leave: the view, and the pointer's home (200, 200), to which the
// shell puts the pointer back after every move. On a screen 200 rows high that row is off the
// screen, the pointer is held one row short, and every move would steer one step too far.
inline constexpr int CANVAS_LEAST_WIDTH = 256;
inline constexpr int CANVAS_LEAST_HEIGHT = 201;

// The largest scale 1..CANVAS_MAX_SCALE at which a window of device_width x device_height device
// pixels, divided by it, still leaves the least screen; 1 when even scale 1 does not.
int canvas_largest_scale(int device_width, int device_height);

// The program's screen at a scale: the window's device pixels divided by it, rounded down.
struct CanvasScreen {
    int width;  // screen pixels
    int height; // screen pixels
};
CanvasScreen canvas_screen_at(int device_width, int device_height, int scale);

// Where the program's screen (screen_width x screen_height screen pixels, its view in the middle
// as the shell puts it) has its top-left corner, in device pixels of the window, when shown at
// scale in a window of device_width x device_height: the view then sits where a fresh start at
// that scale in that window would draw it. 0, 0 for the window the screen was made for; negative
// when the screen reaches past the window's top or left.
struct CanvasOrigin {
    int x; // device pixels
    int y; // device pixels
};
CanvasOrigin canvas_screen_origin(int device_width, int device_height, int scale, int screen_width,
                                  int screen_height);
