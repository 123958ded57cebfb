// The headless display driver: the screen is memory, input is a script, and every draw is
// counted. Nothing here allocates while the program runs; the screen is allocated by
// headless_reset and a pushed script when it is pushed.
#include "win32_layer/drivers/headless/display_headless.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Plays the display in memory: draws that fit change the pixel buffer and are noted in the record,
// while input comes in batches from a source, by default the pushed script. display_wait asks the
// source for a new batch once the current one is used up; display_poll just drains what is left of
// it. State is shared by the whole file and outlives display_close, so a run starts with
// headless_reset, followed by whatever script, source or open failure it needs.
int screen_w = 0;
int screen_h = 0;
// Three bytes a pixel (blue, green, red) as in a 24-bit bitmap, so a copy is a row-wise memcpy.
std::vector<std::uint8_t> screen;
HeadlessRecord record;
const char* open_failure = nullptr;
int open_failures_left = 0; // HEADLESS_EVERY_OPEN: no end
char error_text[128] = "";

// The current batch and how far the layer has read it.
DisplayEvent batch[HEADLESS_BATCH_CAPACITY];
int batch_count = 0;
int batch_read = 0;

// The pushed script: all events, and where each batch ends.
std::vector<DisplayEvent> script_events;
// Running totals: batches of 2, 0 and 3 events give 2, 2, 5, the repeated total being the empty
// batch.
std::vector<std::size_t> script_ends;
std::size_t script_batch = 0;

// Hands over one pushed batch per call; 0 says the script is used up, which display_wait turns
// into the end of input.
int pushed_script(DisplayEvent* out, int capacity, void*) {
    if (script_batch == script_ends.size()) {
        return 0;
    }
    const std::size_t begin = script_batch == 0 ? 0 : script_ends[script_batch - 1];
    const std::size_t end = script_ends[script_batch++];
    // An empty batch stands for time passing without input, so it must not return 0.
    if (begin == end) {
        return HEADLESS_DEADLINE_PASSED;
    }
    int count = 0;
    // Events beyond capacity are dropped, as script_batch already points at the next batch.
    for (std::size_t at = begin; at < end && count < capacity; ++at) {
        out[count++] = script_events[at];
    }
    return count;
}

HeadlessSource source = pushed_script;
void* source_context = nullptr;
char display_title[256] = ""; // display_set_title's, kept for the window

// Rows follow each other without padding: on a screen 320 wide, (2, 1) is at (320 + 2) * 3 = 966.
std::size_t pixel_offset(int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(screen_w) +
            static_cast<std::size_t>(x)) *
           3;
}

void put_pixels(std::uint8_t* first, std::size_t count, std::uint32_t rgb) {
    for (std::size_t at = 0; at < count; ++at, first += 3) {
        first[0] = rgb & 0xFF;
        first[1] = rgb >> 8 & 0xFF;
        first[2] = rgb >> 16 & 0xFF;
    }
}

// Keeps the earliest draws; once the list is full, later ones show just in the counts and the last
// fill or copy.
void keep(const HeadlessDraw& draw) {
    if (record.kept < HEADLESS_KEPT_DRAWS) {
        record.first[record.kept++] = draw;
    }
}

bool inside_screen(int x, int y, int width, int height) {
    // Subtracting the size avoids the overflow x + width could have; a rectangle wider than the
    // screen makes the limit negative, which x >= 0 then rules out.
    const bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 && x <= screen_w - width &&
                        y <= screen_h - height;
    if (!inside) {
        ++record.outside;
    }
    return inside;
}

void make_screen(int width, int height) {
    screen_w = width;
    screen_h = height;
    screen.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Resizing the vector alone would leave old bytes in place, at wrong positions once the width
    // differs.
    put_pixels(screen.data(), screen.size() / 3, HEADLESS_UNTOUCHED);
}

// The next event of the batch, the screen changed first when it is a resize.
DisplayEvent hand_out() {
    // The screen changes as the event is handed out, not when its batch is fetched, so draws made
    // before the layer learns of the resize are checked against the old size.
    const DisplayEvent event = batch[batch_read++];
    if (event.kind == DisplayEventKind::resize && event.x > 0 && event.y > 0 &&
        (event.x != screen_w || event.y != screen_h)) {
        make_screen(event.x, event.y);
        ++record.resizes;
    }
    return event;
}

} // namespace

// Also clears the script, the source and any planned open failure, so set those after this call.
void headless_reset(int width, int height) {
    make_screen(width, height);
    record = HeadlessRecord{};
    display_title[0] = '\0';
    open_failure = nullptr;
    open_failures_left = 0;
    error_text[0] = '\0';
    batch_count = 0;
    batch_read = 0;
    script_events.clear();
    script_ends.clear();
    script_batch = 0;
    source = pushed_script;
    source_context = nullptr;
}

void headless_fail_open(const char* reason, int count) {
    // The pointer is kept, not the text, so reason must stay valid until the last failing open.
    open_failure = reason;
    open_failures_left = count;
}

void headless_push_batch(const DisplayEvent* events, int count) {
    script_events.insert(script_events.end(), events, events + count);
    script_ends.push_back(script_events.size());
}

void headless_set_source(HeadlessSource new_source, void* context) {
    // Events already fetched are still handed out before the new source is asked.
    source = new_source;
    source_context = context;
}

const HeadlessRecord& headless_record() {
    return record;
}

int headless_width() {
    return screen_w;
}

int headless_height() {
    return screen_h;
}

std::uint32_t headless_pixel(int x, int y) {
    const std::uint8_t* pixel = screen.data() + pixel_offset(x, y);
    return std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
}

bool display_open(int* width, int* height) {
    ++record.open_calls;
    // A positive count runs down to 0 and opening then works; a negative one is not decremented
    // and keeps failing.
    if (open_failure != nullptr && open_failures_left != 0) {
        if (open_failures_left > 0) {
            --open_failures_left;
        }
        std::snprintf(error_text, sizeof error_text, "%s", open_failure);
        return false;
    }
    record.open = true;
    *width = screen_w;
    *height = screen_h;
    return true;
}

bool display_use_window(std::uint64_t id) {
    if (record.open) {
        return false;
    }
    record.given_window = id;
    return true;
}

void display_close() {
    record.open = false;
    record.window_shown = false;
}

bool display_create_window() {
    // A title set before the window exists reaches the record here.
    std::snprintf(record.window_title, sizeof record.window_title, "%s", display_title);
    record.window_shown = true;
    record.cursor_visible = true;
    return true;
}

void display_set_title(const char* title) {
    std::snprintf(display_title, sizeof display_title, "%s", title);
    if (record.window_shown) {
        std::snprintf(record.window_title, sizeof record.window_title, "%s", display_title);
    }
}

void display_destroy_window() {
    record.window_shown = false;
}

void display_show_cursor(bool visible) {
    record.cursor_visible = visible;
}

void display_warp_pointer(int x, int y) {
    ++record.warps;
    record.pointer_x = x;
    record.pointer_y = y;
}

void display_fill(int x, int y, int width, int height, std::uint32_t rgb) {
    if (!inside_screen(x, y, width, height)) {
        return;
    }
    for (int row = y; row < y + height; ++row) {
        put_pixels(screen.data() + pixel_offset(x, row), static_cast<std::size_t>(width), rgb);
    }
    ++record.fills;
    record.last_fill = {HeadlessDrawKind::fill, x, y, width, height, rgb};
    keep(record.last_fill);
}

void display_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                  std::intptr_t stride) {
    if (!inside_screen(x, y, width, height)) {
        return;
    }
    for (int row = 0; row < height; ++row) {
        // Copies just the pixels of each row, skipping any padding; the signed stride also allows
        // rows stored bottom-up.
        std::memcpy(screen.data() + pixel_offset(x, y + row), pixels + row * stride,
                    static_cast<std::size_t>(width) * 3);
    }
    ++record.copies;
    record.last_copy = {HeadlessDrawKind::copy, x, y, width, height, 0};
    keep(record.last_copy);
}

bool display_poll(DisplayEvent* event) {
    if (!record.open || batch_read == batch_count) {
        return false;
    }
    *event = hand_out();
    return true;
}

DisplayWaited display_wait(DisplayEvent* event, int timeout_ms) {
    if (!record.open) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return DisplayWaited::ended;
    }
    if (timeout_ms != DISPLAY_WAIT_FOREVER) {
        ++record.timed_waits;
    }
    while (batch_read == batch_count) {
        batch_read = 0;
        const int count = source(batch, HEADLESS_BATCH_CAPACITY, source_context);
        batch_count = count > HEADLESS_BATCH_CAPACITY ? HEADLESS_BATCH_CAPACITY : count;
        if (batch_count > 0) {
            break;
        }
        // A negative count must not stay here: batch_read would differ from it and display_poll
        // would hand out a stale event.
        batch_count = 0;
        if (count != HEADLESS_DEADLINE_PASSED) {
            std::snprintf(error_text, sizeof error_text, "the scripted input ran out");
            return DisplayWaited::ended;
        }
        if (timeout_ms != DISPLAY_WAIT_FOREVER) {
            return DisplayWaited::timed_out;
        }
        // Time passed with nothing happening: a wait without a limit goes on to the next batch.
    }
    *event = hand_out();
    return DisplayWaited::event;
}

const char* display_error() {
    return error_text;
}
