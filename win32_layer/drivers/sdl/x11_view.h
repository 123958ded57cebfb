// Drawing on SDL's X11 window through Xlib, without waiting for the server: fills are X requests,
// copies go through two shared-memory images (MIT-SHM), each written again only after the server
// has reported it has read it (its ShmCompletion event). Every request is flushed at once and none
// awaits a reply, so a frame costs the program no sleep, and the images are only as large as the
// largest block ever copied (the view), never the screen. The window's own background is black.
//
// Only TrueColor visuals (and DirectColor ones, as SDL sets them up) with 8-bit red, green and blue
// in the usual places and least significant byte first are taken; anything else (or a server
// without shared memory) makes x11_view_start refuse, and the driver draws through SDL's window
// surface instead.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// Starts drawing on window over connection; false, with nothing left behind, when it cannot.
bool x11_view_start(Display* connection, Window window);

// Frees the images and the server's resources; drawing is as before x11_view_start.
void x11_view_stop();

// Fills a rectangle of the window with 0x00RRGGBB.
void x11_view_fill(int x, int y, int width, int height, std::uint32_t rgb);

// Copies 24-bit pixels (blue, green, red; rows stride bytes apart, negative for a bottom-up
// bitmap) to a rectangle of the window.
void x11_view_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                   std::intptr_t stride);

// Takes an event SDL has read from the connection; true when it was the view's own (a completed
// copy), which nobody else needs.
bool x11_view_take(const XEvent& event);
