// The SDL driver's X11 input (x11_input.h): an SDL event filter over the X events SDL reads, the
// real pointer's bookkeeping, Xwayland's relative device and the wait on the X connection.
#include "win32_layer/drivers/sdl/x11_input.h"
#include "win32_layer/drivers/sdl/x11_pointer_tracking.h"
#include "win32_layer/drivers/sdl/x11_view.h"

#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace {

Display* window_connection = nullptr;
Window x_window = 0;
bool drawn_by_x11_view = false;
X11PointerTracking x11_pointer;
int x_input_opcode = -1; // the X Input extension's major opcode, -1 without one
// On Xwayland, the device that carries the Wayland pointer's relative motion, whose raw motion
// (XI_RawMotion, which SDL asks for) is the movement; -1 elsewhere.
int relative_device = -1;
// Set by Xlib's I/O error handlers when the connection broke.
bool connection_lost = false;
bool window_destroyed = false;
// SDL event type that carries one movement read from X11: code holds dx in its low 16 bits and dy
// in its high 16 bits, as two's complement.
Uint32 x11_movement_event = 0;

// Rewrites *sdl into one movement, or drops it when there was none.
int movement_or_nothing(SDL_Event* sdl, bool moved, int dx, int dy) {
    if (!moved) {
        return 0;
    }
    const std::uint32_t packed =
        (static_cast<std::uint32_t>(dx) & 0xFFFF) | (static_cast<std::uint32_t>(dy) & 0xFFFF) << 16;
    *sdl = SDL_Event{};
    sdl->type = x11_movement_event;
    sdl->user.code = static_cast<Sint32>(packed);
    return 1;
}

// The raw relative motion's two axes, in pixels, fractions included.
void raw_motion(const XIRawEvent& raw, double* by_x, double* by_y) {
    double values[2] = {0, 0};
    int next = 0;
    for (int axis = 0; axis < 2 && axis < raw.valuators.mask_len * 8; ++axis) {
        if (XIMaskIsSet(raw.valuators.mask, axis)) {
            values[axis] = raw.raw_values[next++];
        }
    }
    *by_x = values[0];
    *by_y = values[1];
}

// The X11 events the driver reads itself, taken as SDL reads them, while their data is still
// there, and kept in SDL's queue in their place among the other events: the real pointer's
// crossings and motion become movements, the view's completed copies are noted. SDL's own motion
// is dropped: it holds the real pointer's place, which is not the program's.
int take_x11_event(void*, SDL_Event* sdl) {
    if (sdl->type == SDL_MOUSEMOTION) {
        return 0;
    }
    if (sdl->type != SDL_SYSWMEVENT) {
        return 1;
    }
    if (sdl->syswm.msg == nullptr || sdl->syswm.msg->subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    const XEvent& x_event = sdl->syswm.msg->msg.x11.event;
    int dx = 0;
    int dy = 0;
    if (drawn_by_x11_view && x11_view_take(x_event)) {
        return 0;
    }
    switch (x_event.type) {
    case DestroyNotify:
        window_destroyed = window_destroyed || x_event.xdestroywindow.window == x_window;
        return 0;
    case EnterNotify:
        if (x_event.xcrossing.window == x_window) {
            x11_pointer_entered(&x11_pointer, x_event.xcrossing.serial, x_event.xcrossing.x,
                                x_event.xcrossing.y);
        }
        return 0;
    case LeaveNotify:
        if (x_event.xcrossing.window == x_window) {
            x11_pointer_left(&x11_pointer);
        }
        return 0;
    case FocusIn:
    case FocusOut:
        // A grab's focus change (a window manager's key binding held) is no change of focus.
        if (x_event.xfocus.window == x_window && x_event.xfocus.mode != NotifyGrab &&
            x_event.xfocus.mode != NotifyUngrab) {
            x11_pointer_focus(&x11_pointer, x_event.type == FocusIn);
        }
        return 0;
    case MotionNotify: {
        const XMotionEvent& motion = x_event.xmotion;
        const bool moved =
            motion.window == x_window &&
            x11_pointer_moved(&x11_pointer, motion.serial, motion.x, motion.y, &dx, &dy);
        return movement_or_nothing(sdl, moved, dx, dy);
    }
    case GenericEvent:
        break;
    default:
        return 0;
    }
    const XGenericEventCookie& cookie = x_event.xcookie;
    if (cookie.extension != x_input_opcode || cookie.data == nullptr) {
        return 0;
    }
    if (cookie.evtype == XI_Enter) {
        const auto* crossing = static_cast<const XIEnterEvent*>(cookie.data);
        if (crossing->event == x_window) {
            x11_pointer_entered(&x11_pointer, cookie.serial, static_cast<int>(crossing->event_x),
                                static_cast<int>(crossing->event_y));
        }
        return 0;
    }
    if (cookie.evtype == XI_Leave) {
        if (static_cast<const XILeaveEvent*>(cookie.data)->event == x_window) {
            x11_pointer_left(&x11_pointer);
        }
        return 0;
    }
    if (cookie.evtype == XI_RawMotion) {
        // Raw motion reaches the client whatever window has the pointer: only the window's own
        // counts.
        const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        double by_x = 0;
        double by_y = 0;
        raw_motion(*raw, &by_x, &by_y);
        const bool moved = raw->sourceid == relative_device &&
                           x11_pointer_moved_by(&x11_pointer, by_x, by_y, &dx, &dy);
        return movement_or_nothing(sdl, moved, dx, dy);
    }
    if (cookie.evtype == XI_Motion && relative_device < 0) {
        const auto* motion = static_cast<const XIDeviceEvent*>(cookie.data);
        if (motion->event != x_window) {
            return 0;
        }
        const int x = static_cast<int>(motion->event_x);
        const int y = static_cast<int>(motion->event_y);
        const bool moved = x11_pointer_moved(&x11_pointer, cookie.serial, x, y, &dx, &dy);
        return movement_or_nothing(sdl, moved, dx, dy);
    }
    return 0;
}

// On Xwayland, the device of the Wayland pointer's relative motion, known by its name
// ("xwayland-relative-pointer:13"; this Xwayland has no extension of its own to ask for); -1
// elsewhere. There the absolute motion cannot be read against warps: a warp made before the
// window has the Wayland pointer moves only Xwayland's own pointer, and when the window gets the
// pointer, a motion to the desktop pointer's real place follows, with no crossing before it,
// possibly together with the first move.
int xwayland_relative_device() {
    if (x_input_opcode < 0) {
        return -1;
    }
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(window_connection, XIAllDevices, &count);
    int found = -1;
    for (int at = 0; at < count && found < 0; ++at) {
        if (std::strncmp(devices[at].name, "xwayland-relative-pointer", 25) == 0) {
            found = devices[at].deviceid;
        }
    }
    if (devices != nullptr) {
        XIFreeDeviceInfo(devices);
    }
    return found;
}

// Xlib's handlers for a broken connection. The first may not return, by Xlib's own rule (it then
// ends the process with exit code 1, as its default handler does after printing a line); the
// second is the one libX11 1.8 calls in its place, and returning from it leaves the connection
// marked dead, every later call on it doing nothing. So the program goes on, learns from the
// driver that no input will come and ends as usual, its flight kept.
int note_broken_connection(Display*) {
    connection_lost = true;
    return 0;
}

void carry_on_after_broken_connection(Display*, void*) {
    connection_lost = true;
}

} // namespace

void x11_input_start(Display* connection, Window window, bool drawn_by_view) {
    window_connection = connection;
    x_window = window;
    drawn_by_x11_view = drawn_by_view;
    if (x11_movement_event == 0) {
        x11_movement_event = SDL_RegisterEvents(1);
    }
    int first_event = 0;
    int first_error = 0;
    if (!XQueryExtension(window_connection, "XInputExtension", &x_input_opcode, &first_event,
                         &first_error)) {
        x_input_opcode = -1;
    }
    x11_pointer_reset(&x11_pointer);
    connection_lost = false;
    window_destroyed = false;
    // Kept for the rest of the process: after a break, SDL still calls Xlib on the connection as
    // it closes the window and the display.
    XSetIOErrorHandler(note_broken_connection);
    XSetIOErrorExitHandler(window_connection, carry_on_after_broken_connection, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(take_x11_event, nullptr);
    relative_device = xwayland_relative_device();
}

void x11_input_stop() {
    if (window_connection != nullptr) {
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    }
    window_connection = nullptr;
    x_window = 0;
    drawn_by_x11_view = false;
}

void x11_input_warp(int x, int y) {
    // The real pointer goes home too, so that it never stops at the screen's edge; its echo is
    // told apart by the request's number, never waited for.
    x11_pointer_warped(&x11_pointer, NextRequest(window_connection), x, y);
    XWarpPointer(window_connection, None, x_window, 0, 0, 0, 0, x, y);
    XFlush(window_connection);
}

bool x11_input_movement(const SDL_Event& event, int* dx, int* dy) {
    if (x11_movement_event == 0 || event.type != x11_movement_event) {
        return false;
    }
    const auto packed = static_cast<std::uint32_t>(event.user.code);
    *dx = static_cast<std::int16_t>(packed & 0xFFFF);
    *dy = static_cast<std::int16_t>(packed >> 16);
    return true;
}

bool x11_input_connection_lost() {
    return connection_lost;
}

bool x11_input_window_destroyed() {
    return window_destroyed;
}

DisplayWaited x11_input_wait(char* error, std::size_t size, int timeout_ms) {
    // Nothing is read or queued by Xlib between this check and the poll, so no event can sit
    // unseen in Xlib's queue while the poll waits for the socket.
    const bool queued = !connection_lost && XEventsQueued(window_connection, QueuedAfterFlush) > 0;
    if (connection_lost) {
        std::snprintf(error, size, "the display went away: the X connection to %s broke",
                      DisplayString(window_connection));
        return DisplayWaited::ended;
    }
    if (queued) {
        return DisplayWaited::event;
    }
    pollfd watch{ConnectionNumber(window_connection), POLLIN, 0};
    // An interrupted poll goes on for what is left of the time (whole milliseconds of SDL's clock).
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
    for (;;) {
        int left = -1;
        if (timeout_ms != DISPLAY_WAIT_FOREVER) {
            const Uint64 now = SDL_GetTicks64();
            left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        }
        const int ready = poll(&watch, 1, left);
        if (ready > 0) {
            if ((watch.revents & POLLNVAL) != 0) {
                std::snprintf(error, size, "the display went away: the X connection was closed");
                return DisplayWaited::ended;
            }
            // A connection the server closed is read once more: Xlib sees its end and says so.
            return DisplayWaited::event;
        }
        if (ready == 0) {
            return DisplayWaited::timed_out;
        }
        if (errno != EINTR) {
            std::snprintf(error, size,
                          "the display went away: waiting on the X connection failed: %s",
                          std::strerror(errno));
            return DisplayWaited::ended;
        }
    }
}
