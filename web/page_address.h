// The web program's settings, in the query of the page's address: `tick` ("?tick=1234") picks
// the world, so that a world can be shared as a link (without it the world comes from the
// clock); `scale` ("?scale=3") fixes the whole-number enlargement (without it the page picks the
// largest that holds the view). Each value is a strict decimal whole number (digits only: no
// sign, space, hex, exponent or percent-escape) in its range; anything else, or a setting given
// twice, is refused with one line to show, never replaced.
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

inline constexpr int PAGE_MAX_SCALE = 16; // ?scale= takes 1..16

enum class ScaleSource : std::uint8_t {
    largest, // no scale in the query: the page picks the largest that holds the view
    fixed,   // the query names the scale
    bad,     // the query's scale is unusable: show `line`, do not start
};

struct ScaleChoice {
    ScaleSource source;
    int scale;      // fixed: 1..PAGE_MAX_SCALE
    char line[192]; // bad: one line saying what is wrong, for the page
};

// Reads `query` as choose_tick does, for the parameter scale.
ScaleChoice choose_scale(const char* query);
