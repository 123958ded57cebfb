// The page as the web start-up (web_start.cpp) sees it, besides the display: the query part of the
// page's address, the page's one line of text and the world's name in the address and title
// (page.cpp, its JavaScript in page.js). The canvas driver knows nothing of them.
#pragma once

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
