// The SDL driver's input on X11, read from the X connection itself rather than through SDL: the
// real pointer's crossings and motion (core events, the X Input extension's device and raw
// motion), the window's focus, Xwayland's relative-pointer device, the view's completed
// shared-memory copies, the wait for the connection and its break. Only motion while the window
// has the pointer and has not lost the focus steers (x11_pointer_tracking.h). SDL still reads the
// connection; an event filter takes each X event as SDL reads it, while its data is still there,
// and leaves one movement in SDL's queue in its place, so movements keep their order among keys and
// window events.
//
// Where the movement comes from (display_sdl.cpp's opening says why):
//   - on X11, from the absolute motion the server reports, against the real pointer's place
//     (x11_pointer_tracking.h), the real pointer being put home by warps that await no reply;
//   - on Xwayland, from the raw motion of its device for the Wayland pointer's relative motion,
//     whose fractions of a pixel are carried here until they make a whole one.
//
// Positions and movements are window pixels (the window covers the display).
#pragma once

#include "win32_layer/display.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstddef>

// Starts reading the window's input over connection. drawn_by_view: the window is drawn through
// x11_view.h, whose completed copies are taken here too.
void x11_input_start(Display* connection, Window window, bool drawn_by_view);

// Stops reading: SDL handles every event again.
void x11_input_stop();

// Puts the real pointer at window pixel (x, y) without awaiting a reply; its echo is no movement.
void x11_input_warp(int x, int y);

// The movement an SDL event made by this file carries, into *dx, *dy; false for any other event.
bool x11_input_movement(const SDL_Event& event, int* dx, int* dy);

// Blocks until the X connection has something to read (event), for at most timeout_ms
// milliseconds (timed_out; DISPLAY_WAIT_FOREVER: no limit); ended, with the reason in error (size
// bytes), when the connection is broken.
DisplayWaited x11_input_wait(char* error, std::size_t size, int timeout_ms);

// True once the X connection has broken (the server ended or went away). Xlib's handlers are set
// so that the break ends nothing: every later call on the connection does nothing and returns,
// and the driver reports the end of input, so the program ends as the layer has it end.
bool x11_input_connection_lost();

// True once the window has been destroyed (by the program that gave it: a screensaver's window),
// when its structure's changes are selected.
bool x11_input_window_destroyed();
