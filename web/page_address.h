// The settings the pages take in the query of their address, read by one reader for all three
// pages so that each accepts and refuses exactly the same values: the tick that picks the world
// (the viewer's and the explainer's `tick`, "?tick=1234", so that a world can be shared as a
// link; the gallery's `from`, the first tick of its run) and `scale` ("?scale=3", the
// whole-number enlargement; the gallery and the explainer pass it on to the viewer). Each value
// is a strict decimal whole number (digits only: no sign, space, hex, exponent or
// percent-escape) in its range; anything else, a setting given twice or a query too long to hold
// is refused with one line to show, opened by the page's own words, never replaced. The viewer
// also takes `autopilot` ("?autopilot=1": the page flies itself, as mirn --autopilot does) and
// `fps`, the autopilot's moves a second.
#pragma once

#include "autopilot/autopilot.h"
#include "win32_layer/layer_control.h"

#include <cstdint>

// The pages that read their address, each with its name for the tick and its refusal's opening.
enum class AddressPage : std::uint8_t {
    viewer,    // index.html: ?tick=; "mirn cannot start: ..."
    gallery,   // gallery.html: ?from=; "The gallery cannot show: ..."
    explainer, // explain.html: ?tick=; "The explainer cannot show: ..."
};

// Bytes of the query a page holds, its terminating NUL included: a longer one is refused, since
// a cut query could cut a tick to another number.
inline constexpr int ADDRESS_QUERY_CAPACITY = 2048;
inline constexpr int ADDRESS_LINE_SIZE = 192; // bytes of a refusal line, its NUL included

enum class TickSource : std::uint8_t {
    clock, // no tick in the query: the viewer's and the explainer's world comes from the clock,
           // the gallery's run starts at tick 0
    fixed, // the query names the tick
    bad,   // the query's tick is unusable: show `line`, do not start
};

struct TickChoice {
    TickSource source;
    std::uint32_t tick;           // fixed: the tick to grow the world from
    char line[ADDRESS_LINE_SIZE]; // bad: one line saying what is wrong, for the page
};

// Reads the page's tick parameter from `query` ("", "?tick=5", "?a=b&tick=5"; the leading '?'
// optional). Other parameters are left alone; a tick given twice or empty is bad.
TickChoice choose_tick(const char* query, AddressPage page);

inline constexpr int PAGE_MAX_SCALE = WIN32_MAX_SCREEN_SCALE; // ?scale= takes the layer's scales

enum class ScaleSource : std::uint8_t {
    largest, // no scale in the query: the layer picks the largest that holds the least screen
    fixed,   // the query names the scale
    bad,     // the query's scale is unusable: show `line`, do not start
};

struct ScaleChoice {
    ScaleSource source;
    int scale;                    // fixed: 1..PAGE_MAX_SCALE
    char line[ADDRESS_LINE_SIZE]; // bad: one line saying what is wrong, for the page
};

// Reads `query` as choose_tick does, for the parameter scale.
ScaleChoice choose_scale(const char* query, AddressPage page);

// ?autopilot= is 0 (the hand steers, as without it) or 1 (the autopilot flies until a hand takes
// over); ?fps= takes the autopilot's rates, read only with ?autopilot=1 (else left alone).
inline constexpr int PAGE_AUTOPILOT_ON = 1;

struct AutopilotChoice {
    bool bad;                     // show `line`, do not start
    bool flies;                   // ?autopilot=1
    int rate;                     // moves a second: ?fps=, else AUTOPILOT_DEFAULT_RATE
    char line[ADDRESS_LINE_SIZE]; // bad: one line saying what is wrong, for the page
};

// Reads `query` as choose_tick does, for the parameters autopilot and fps (the viewer's).
AutopilotChoice choose_autopilot(const char* query, AddressPage page);

// The whole address as a page reads it before it starts: refused when the query was too long
// to hold, else its tick, else its scale, else (the viewer's) its autopilot is bad (the first of
// these that is wrong).
struct AddressReading {
    bool refused;                 // show `line` and start nothing
    TickChoice tick;              // read when not refused
    ScaleChoice scale;            // read when not refused
    AutopilotChoice autopilot;    // read when not refused, for the viewer; off for the other pages
    char line[ADDRESS_LINE_SIZE]; // refused: the one line to show
};

// Reads `query` as held in a buffer of ADDRESS_QUERY_CAPACITY bytes, `query_length` being the
// whole query's length in bytes (as page_address_query returns it, so a cut is seen).
AddressReading read_address(const char* query, int query_length, AddressPage page);

// The tick a page shows: the one its address names, else `clock` (the clock's reading) for the
// viewer and the explainer, and 0, the start of the ticks, for the gallery's run.
std::uint32_t shown_tick(const AddressReading& reading, AddressPage page, std::uint32_t clock);
