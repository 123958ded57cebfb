// The headless display, for tests: a screen of any size in memory, input from a script, and a
// record of what reached the screen. It has the entry points of display.h, like the SDL driver.
//
// Input comes in batches. A batch is what happens while the program waits: when the layer has
// nothing left to do it waits, and the next batch arrives, all of it at once (so motion in one
// batch merges into one WM_MOUSEMOVE). When no batch is left, display_wait reports the end of
// input and the layer ends the message loop with QUIT_INPUT_ENDED.
// A resize event in a script changes the screen as it is handed to the layer: from then on the
// screen is that size, every pixel HEADLESS_UNTOUCHED, as a display whose size changed (one to
// the size it has, or to a size of 0 or less, which no display reports, is handed on with the
// screen left as it was).
// Batches come from a pushed script (headless_push_batch) or, for long runs, from a source
// function called only when the program waits, so no script need be stored.
// A wait with a time limit (the layer has a timed move due, layer_control.h) takes the next batch
// as any wait does; an empty pushed batch, or a source returning HEADLESS_DEADLINE_PASSED, is that
// time passing with nothing happening: the wait times out (a wait without a limit goes on to the
// batch after it). What time it is then is the test's clock's business (win32_fix_clock).
// Screen pixels are 0x00RRGGBB; never-drawn pixels keep HEADLESS_UNTOUCHED.
#pragma once

#include "win32_layer/display.h"

#include <cstdint>
#include <initializer_list>

inline constexpr std::uint32_t HEADLESS_UNTOUCHED = 0x00FF00FF; // colour of undrawn pixels
inline constexpr int HEADLESS_BATCH_CAPACITY = 64;              // events per batch at most
inline constexpr int HEADLESS_KEPT_DRAWS = 32;                  // first draws kept in order

enum class HeadlessDrawKind : std::uint8_t { fill, copy };

// One fill (Rectangle) or copy (BitBlt) as it reached the screen, after clipping.
struct HeadlessDraw {
    HeadlessDrawKind kind;
    int x;
    int y;
    int width;
    int height;
    std::uint32_t rgb; // fill colour, 0x00RRGGBB
};

// What reached the screen since headless_reset.
struct HeadlessRecord {
    std::uint64_t fills;   // rectangles filled
    std::uint64_t copies;  // blocks copied from bitmaps: one per frame shown
    std::uint64_t outside; // requests reaching outside the screen, refused: always 0 when sound
    int kept;              // entries in first
    HeadlessDraw first[HEADLESS_KEPT_DRAWS]; // the first draws, in order
    HeadlessDraw last_fill;
    HeadlessDraw last_copy;
    int open_calls;             // display_open calls, failed ones included
    bool open;                  // display_open succeeded and the display is not closed since
    bool window_shown;          // the full-screen window is up
    bool cursor_visible;        // the pointer shows over the window
    std::uint64_t warps;        // display_warp_pointer calls
    std::uint64_t resizes;      // resize events handed to the layer
    std::uint64_t timed_waits;  // display_wait calls with a time limit
    std::uint64_t given_window; // display_use_window's id, 0 when none was given (the screen is
                                // the same memory either way)
    int pointer_x;              // the last warp's target
    int pointer_y;
    char window_title[256]; // the window's title while it was last shown, "" when never named
};

// What a source returns for a wait that ends at its time limit with nothing happening.
inline constexpr int HEADLESS_DEADLINE_PASSED = -1;

// Fills up to `capacity` events for the next batch; returns how many, 0 when input has ended, or
// HEADLESS_DEADLINE_PASSED.
using HeadlessSource = int (*)(DisplayEvent* batch, int capacity, void* context);

// The display as new: a width x height screen of untouched pixels, no script, an empty record.
void headless_reset(int width, int height);

inline constexpr int HEADLESS_EVERY_OPEN = -1; // headless_fail_open: every open fails

// Makes display_open fail with `reason` (null: opens as usual) the first `count` times it is
// called, or every time with HEADLESS_EVERY_OPEN, until headless_reset.
void headless_fail_open(const char* reason, int count);

// Appends a batch of `count` events to the pushed script.
void headless_push_batch(const DisplayEvent* events, int count);
inline void headless_push_batch(std::initializer_list<DisplayEvent> batch) {
    headless_push_batch(batch.begin(), static_cast<int>(batch.size()));
}

// Takes batches from `source` instead of the pushed script, until headless_reset.
void headless_set_source(HeadlessSource source, void* context);

// What has reached the screen.
const HeadlessRecord& headless_record();

// Screen size and contents.
int headless_width();
int headless_height();
std::uint32_t headless_pixel(int x, int y);

// Events for scripts.
inline DisplayEvent motion_event(int x, int y) {
    return {DisplayEventKind::motion, x, y, 0, 0};
}
inline DisplayEvent movement_event(int dx, int dy) {
    return {DisplayEventKind::movement, dx, dy, 0, 0};
}
inline DisplayEvent key_down_event(std::uint32_t key, std::uint32_t modifiers = 0) {
    return {DisplayEventKind::key_down, 0, 0, key, modifiers};
}
inline DisplayEvent key_up_event(std::uint32_t key, std::uint32_t modifiers = 0) {
    return {DisplayEventKind::key_up, 0, 0, key, modifiers};
}
inline DisplayEvent expose_event() {
    return {DisplayEventKind::expose, 0, 0, 0, 0};
}
inline DisplayEvent resize_event(int width, int height) {
    return {DisplayEventKind::resize, width, height, 0, 0};
}
inline DisplayEvent close_event() {
    return {DisplayEventKind::close, 0, 0, 0, 0};
}
