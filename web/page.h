// The page as the web start-up (web_start.cpp) sees it, besides the display: the query part of the
// page's address, the page's one line of text, the world's name in the address and title, the
// room the viewer's controls keep around the view and the wait for a window that grew (page.cpp,
// its JavaScript in page.js). The canvas driver knows nothing of them.
#pragma once

#include "win32_layer/layer_control.h"

#include <cstdint>

// Copies the page address's query ("?tick=5", or "" when there is none) into text, cut to
// capacity - 1 bytes and always terminated; returns the query's whole length in bytes, so that a
// cut is seen.
int page_address_query(char* text, int capacity);

// Shows line (UTF-8, one line) as the page's message, in place of what it said before.
void page_say(const char* line);

// Names the world of `tick` in the page's title; with to_address, also adds tick=N to the page's
// address without a reload, the other parameters kept, so that copying the address shares the
// world.
void page_show_world(std::uint32_t tick, bool to_address);

// Adds tick=N to the page's address as page_show_world does, leaving the title as it is.
void page_put_tick_in_address(std::uint32_t tick);

// The page's device pixels per CSS pixel now (devicePixelRatio), more than 0.
double page_device_ratio();

// The room the viewer's controls need around the view on a display of width x height device
// pixels at the page's device pixel ratio now (web/page_layout.h).
Win32ViewRoom page_room(int display_width, int display_height);

// From now on until win32_layer_reset the viewer's controls keep their room: the layer's
// automatic scale leaves it clear, and each time the view is placed the page is told where its
// controls go, and when the window is too small for a fixed scale ("This window is too small for
// scale N; the largest that fits is K.").
void page_keep_room_for_controls();

// Returns once the window's size has changed (the page goes on meanwhile: Asyncify).
void page_wait_for_window_change();
