// The page's calls for the web start-up (page.h), over their JavaScript in page.js, and what the
// page's tests read of the running program.
#include "web/page.h"

#include "win32_layer/layer_control.h"

#include <emscripten/emscripten.h>

#include <cstdio>

// page.js. Pointers are into the program's memory.
extern "C" {
int page_js_query(char* text, int capacity);
void page_js_say(const char* line);
void page_js_show_world(std::uint32_t tick, int to_address, const char* title);
}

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

extern "C" {

// The scale the program's screen is shown at now (it follows the window when it is automatic).
EMSCRIPTEN_KEEPALIVE int page_screen_scale() {
    return win32_screen_scale();
}
}
