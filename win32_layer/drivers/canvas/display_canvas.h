// What the web start-up needs from the page besides the display (display.h): the query part of
// the page's address and the page's one line of text. display_canvas.cpp provides both, with the
// display entry points; it is the only file that talks to the page.
#pragma once

// Copies the page address's query ("?tick=5", or "" when there is none) into text, cut to
// capacity - 1 bytes and always terminated; returns the query's whole length in bytes, so that a
// cut is seen.
int page_address_query(char* text, int capacity);

// Shows line (UTF-8, one line) as the page's message, in place of what it said before.
void page_say(const char* line);
