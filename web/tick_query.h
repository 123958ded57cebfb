// The web program's one setting: `tick` in the query of the page's address ("?tick=1234") picks
// the world, so that a world can be shared as a link; without it the world comes from the clock.
// The value is a strict decimal whole number 0..4294967295 (digits only: no sign, space, hex,
// exponent or percent-escape); anything else is refused with one line to show, never replaced.
#pragma once

#include <cstdint>

enum class TickSource : std::uint8_t {
    clock, // no tick in the query: the world comes from the clock
    fixed, // the query names the tick
    bad,   // the query's tick is unusable: show `line`, do not start
};

struct TickChoice {
    TickSource source;
    std::uint32_t tick; // fixed: the tick to grow the world from
    char line[192];     // bad: one line saying what is wrong, for the page
};

// Reads `query` ("", "?tick=5", "?a=b&tick=5"; the leading '?' optional). Parameters other than
// tick are left alone; a tick given twice or empty is bad.
TickChoice choose_tick(const char* query);
