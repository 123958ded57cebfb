// What the web start-up needs from the page besides the display (display.h): the query part of
// the page's address, the page's one line of text, the scale and the world's name in the address
// and title. display_canvas.cpp provides them, with the display entry points.
#pragma once

#include <cstdint>

// Copies the page address's query ("?tick=5", or "" when there is none) into text, cut to
// capacity - 1 bytes and always terminated; returns the query's whole length in bytes, so that a
// cut is seen.
int page_address_query(char* text, int capacity);

// Shows line (UTF-8, one line) as the page's message, in place of what it said before.
void page_say(const char* line);

// Before the display opens: every screen pixel is `fixed` x `fixed` device pixels (1..16) for the
// whole run; 0 (the default) picks the largest scale that holds the view, again whenever the
// window changes. A fixed scale whose screen would not hold the view is refused at opening.
void page_fix_scale(int fixed);

// Names the world of `tick` in the page's title; with to_address, also adds tick=N to the page's
// address without a reload, the other parameters kept, so that copying the address shares the
// world.
void page_show_world(std::uint32_t tick, bool to_address);
