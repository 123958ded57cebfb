#include "win32_layer/drivers/sdl/x11_pointer_tracking.h"

#include <climits>
#include <cmath>

namespace {

// Whether an event stamped serial was made after request number request had been handled; the
// numbers wrap, and the two are never half the range apart.
bool at_or_after(unsigned long serial, unsigned long request) {
    return serial - request <= ULONG_MAX / 2;
}

// Every warp behind the event stamped serial: the real pointer set out from the last one's target.
void pass_warps(X11PointerTracking* tracking, unsigned long serial) {
    int passed = 0;
    while (passed < tracking->pending_count &&
           at_or_after(serial, tracking->pending[passed].serial)) {
        tracking->real_known = true;
        tracking->real_x = tracking->pending[passed].x;
        tracking->real_y = tracking->pending[passed].y;
        ++passed;
    }
    for (int at = passed; at < tracking->pending_count; ++at) {
        tracking->pending[at - passed] = tracking->pending[at];
    }
    tracking->pending_count -= passed;
}

} // namespace

void x11_pointer_reset(X11PointerTracking* tracking) {
    *tracking = X11PointerTracking{};
}

void x11_pointer_warped(X11PointerTracking* tracking, unsigned long serial, int x, int y) {
    if (tracking->pending_count == X11_PENDING_WARPS) {
        for (int at = 1; at < X11_PENDING_WARPS; ++at) {
            tracking->pending[at - 1] = tracking->pending[at];
        }
        --tracking->pending_count;
    }
    tracking->pending[tracking->pending_count++] = {serial, x, y};
}

void x11_pointer_entered(X11PointerTracking* tracking, unsigned long serial, int x, int y) {
    pass_warps(tracking, serial);
    tracking->real_known = true;
    tracking->real_x = x;
    tracking->real_y = y;
    tracking->inside = true;
}

void x11_pointer_left(X11PointerTracking* tracking) {
    tracking->inside = false;
}

void x11_pointer_focus(X11PointerTracking* tracking, bool focused) {
    tracking->focus_lost = !focused;
}

bool x11_pointer_moved(X11PointerTracking* tracking, unsigned long serial, int x, int y, int* dx,
                       int* dy) {
    pass_warps(tracking, serial);
    const bool known = tracking->real_known;
    *dx = known ? x - tracking->real_x : 0;
    *dy = known ? y - tracking->real_y : 0;
    tracking->real_known = true;
    tracking->real_x = x;
    tracking->real_y = y;
    // Motion over the window: the pointer is there, whatever crossing was missed.
    tracking->inside = true;
    return (*dx != 0 || *dy != 0) && !tracking->focus_lost;
}

bool x11_pointer_moved_by(X11PointerTracking* tracking, double by_x, double by_y, int* dx,
                          int* dy) {
    *dx = 0;
    *dy = 0;
    if (!tracking->inside || tracking->focus_lost) {
        return false;
    }
    const double sum_x = tracking->relative_left_x + by_x;
    const double sum_y = tracking->relative_left_y + by_y;
    *dx = static_cast<int>(std::floor(sum_x));
    *dy = static_cast<int>(std::floor(sum_y));
    tracking->relative_left_x = sum_x - *dx;
    tracking->relative_left_y = sum_y - *dy;
    return *dx != 0 || *dy != 0;
}
