// The page's calls for the web start-up (page.h), over their JavaScript in page.js, and what the
// page's tests read of the running program.
#include "web/page.h"

#include "web/page_layout.h"
#include "win32_layer/layer_control.h"

#include <emscripten/emscripten.h>

#include <cstdio>

// page.js. Pointers are into the program's memory.
extern "C" {
int page_js_query(char* text, int capacity);
void page_js_say(const char* line);
void page_js_show_world(std::uint32_t tick, int to_address, const char* title);
double page_js_device_ratio();
void page_js_define_controls(const int* sizes, int count);
void page_js_place_controls(const char* room, int bar_rows, const char* notice);
void page_js_wait_window_change();
}

namespace {

// The names the page's layout goes by (index.html), in Win32RoomLeft's order: where the view
// leaves no room the controls stand aside while the pointer steers.
constexpr const char* ROOM_NAMES[] = {"aside", "bands", "columns"};
static_assert(sizeof ROOM_NAMES / sizeof ROOM_NAMES[0] ==
              static_cast<std::size_t>(Win32RoomLeft::columns) + 1);

void controls_placed(int display_width, int, const Win32ViewPlace& place) {
    char notice[96] = "";
    if (place.refused) {
        page_too_small_line(notice, sizeof notice, place.scale, place.largest);
    }
    page_js_place_controls(ROOM_NAMES[static_cast<std::size_t>(place.room_left)],
                           page_bar_rows(display_width / page_device_ratio()), notice);
}

} // namespace

int page_address_query(char* text, int capacity) {
    if (capacity <= 0) {
        return 0;
    }
    text[0] = '\0';
    return page_js_query(text, capacity);
}

void page_say(const char* line) {
    page_js_say(line);
}

void page_show_world(std::uint32_t tick, bool to_address) {
    char title[64];
    std::snprintf(title, sizeof title, "mirn \u2014 world %u", static_cast<unsigned>(tick));
    page_js_show_world(tick, to_address ? 1 : 0, title);
}

void page_put_tick_in_address(std::uint32_t tick) {
    page_js_show_world(tick, 1, nullptr);
}

double page_device_ratio() {
    const double ratio = page_js_device_ratio();
    return ratio > 0 ? ratio : 1;
}

Win32ViewRoom page_room(int display_width, int display_height) {
    return page_controls_room(display_width, display_height, page_device_ratio());
}

void page_keep_room_for_controls() {
    // CSS pixels, in the order page.js reads them.
    const int sizes[] = {PAGE_CONTROL_CSS,   PAGE_BAR_ROW_CSS, PAGE_LINE_ROW_CSS,
                         PAGE_LINE_BAND_CSS, PAGE_COLUMN_CSS,  PAGE_EDGE_CSS};
    page_js_define_controls(sizes, static_cast<int>(sizeof sizes / sizeof sizes[0]));
    win32_set_view_hooks({page_room, controls_placed});
}

void page_wait_for_window_change() {
    page_js_wait_window_change();
}

extern "C" {

// The scale the program's screen is shown at now (it follows the window when it is automatic).
EMSCRIPTEN_KEEPALIVE int page_screen_scale() {
    return win32_screen_scale();
}
}
