// The start-up code of the web program: reads the tick from the page's address, calls WinMain,
// and when WinMain returns says on the page that mirn has ended. The page keeps the last frame.
#include "web/tick_query.h"
#include "win32_layer/drivers/canvas/display_canvas.h"
#include "win32_layer/layer_control.h"

#include <cstdio>

int main() {
    char query[2048];
    if (page_address_query(query, sizeof query) >= static_cast<int>(sizeof query)) {
        // A cut query could cut a tick to another number: refuse rather than guess.
        page_say("mirn cannot start: the page's address is too long.");
        return 1;
    }
    const TickChoice choice = choose_tick(query);
    if (choice.source == TickSource::bad) {
        page_say(choice.line);
        return 1;
    }
    if (choice.source == TickSource::fixed) {
        win32_fix_tick_count(choice.tick);
    }
    char command_tail[] = "";
    const int result = WinMain(nullptr, nullptr, command_tail, 1);
    char line[320];
    if (result != 0 && win32_last_failure()[0] != '\0') {
        std::snprintf(line, sizeof line, "mirn could not start: %s. Reload the page to try again.",
                      win32_last_failure());
    } else {
        std::snprintf(line, sizeof line, "mirn has ended. Reload the page to start again.");
    }
    // Releasing everything lets the pointer go; only then the line, which nothing replaces.
    win32_layer_reset();
    page_say(line);
    return result;
}
