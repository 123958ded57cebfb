// The start-up code of the web program: reads the tick, the scale and the autopilot from the
// page's address, names the world in the address and the title, keeps the room of the page's
// controls around the view, installs the autopilot when asked (timed_moves/timed_moves.h, as mirn
// --autopilot does), calls WinMain, and when WinMain returns says on the page that mirn has ended.
// The page keeps the last frame. A fixed scale too large for the window waits, the page saying so,
// until the window changes, and then starts again.
#include "shell/shell.h"
#include "timed_moves/timed_moves.h"
#include "web/page.h"
#include "web/page_address.h"
#include "win32_layer/layer_control.h"

#include <cstdio>

int main() {
    char query[ADDRESS_QUERY_CAPACITY];
    const int query_length = page_address_query(query, sizeof query);
    const AddressReading address = read_address(query, query_length, AddressPage::viewer);
    if (address.refused) {
        page_say(address.line);
        return 1;
    }
    // The clock is read once, here, so that the world the program grows is the one the address
    // names.
    const std::uint32_t tick = shown_tick(address, AddressPage::viewer, GetTickCount());
    page_show_world(tick, address.tick.source == TickSource::clock);
    int result = 0;
    for (;;) {
        // Without ?scale= the layer picks the largest scale that holds the least screen and
        // leaves the controls their room, again whenever the window changes.
        win32_set_screen_scale(
            address.scale.source == ScaleSource::fixed ? address.scale.scale
                                                       : WIN32_AUTOMATIC_SCALE,
            {LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT});
        page_keep_room_for_controls();
        win32_fix_tick_count(tick);
        if (address.autopilot.flies) {
            start_autopilot(tick, address.autopilot.rate);
        }
        char command_tail[] = "";
        result = WinMain(nullptr, nullptr, command_tail, 1);
        if (win32_scale_refusal()[0] == '\0') {
            break;
        }
        // The page says the window is too small for the scale (the layer told it, refusing).
        win32_layer_reset();
        page_wait_for_window_change();
    }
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
