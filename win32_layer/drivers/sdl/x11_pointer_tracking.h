// The pointer's movement on X11 without asking the server anything: the SDL driver reports the
// real pointer's movement (the layer moves the program's pointer by it), read from the absolute
// motion the server reports. The real pointer is also put home by warps that wait for no reply,
// so a later motion can be told apart from the warp only by the request sequence number the server
// stamps on every event: an event numbered at or after the warp's request was made after the warp,
// when the real pointer had been at the warp's target. A crossing into the window gives the real
// pointer's place without a move, so a warp the server did not carry out (the window did not have
// the pointer yet) never turns into a jump.
//
// Only the window's own moves steer: motion counts only while the window has the pointer (a
// crossing in, and none out since) and has not lost the keyboard focus (a focus out, and no focus
// in since). Relative motion (Xwayland's raw motion, which reaches a client whatever window has
// the pointer) counts in whole pixels, its fractions carried on to the next; motion that does not
// count carries nothing.
//
// Positions are window pixels; serials are Xlib's request numbers, compared with wrap-around.
// Pure bookkeeping: no X call, so it is tested on its own.
#pragma once

// A warp of the real pointer that no event taken since has passed.
struct X11PendingWarp {
    unsigned long serial; // the warp request's number
    int x;                // its target
    int y;
};

// Warps the program may make before any event is read again: one a frame, and the events are read
// between frames. When more pile up, the oldest is forgotten.
inline constexpr int X11_PENDING_WARPS = 16;

struct X11PointerTracking {
    bool real_known = false; // false until the first crossing or motion
    int real_x = 0;          // where the real pointer was at the last event taken
    int real_y = 0;
    X11PendingWarp pending[X11_PENDING_WARPS] = {}; // oldest first
    int pending_count = 0;
    bool inside = false;        // the real pointer is over the window
    bool focus_lost = false;    // the window lost the keyboard focus and has not had it back
    double relative_left_x = 0; // fractions of a pixel of relative motion not yet taken, 0..1
    double relative_left_y = 0;
};

// Forgets everything: as before the window appeared.
void x11_pointer_reset(X11PointerTracking* tracking);

// Notes a warp of the real pointer to (x, y), made as request number serial.
void x11_pointer_warped(X11PointerTracking* tracking, unsigned long serial, int x, int y);

// Takes a crossing of the real pointer into the window at (x, y), stamped serial: no move.
void x11_pointer_entered(X11PointerTracking* tracking, unsigned long serial, int x, int y);

// Takes a crossing of the real pointer out of the window: nothing counts until it is back.
void x11_pointer_left(X11PointerTracking* tracking);

// The window got the keyboard focus (true) or lost it (false).
void x11_pointer_focus(X11PointerTracking* tracking, bool focused);

// Takes motion of the real pointer to (x, y) over the window, stamped serial; gives the movement
// since the last event in *dx, *dy and returns whether it is one (the first motion ever, a warp's
// own echo and any motion while the window has lost the focus are not).
bool x11_pointer_moved(X11PointerTracking* tracking, unsigned long serial, int x, int y, int* dx,
                       int* dy);

// Takes relative motion by (by_x, by_y) pixels, fractions included: the whole pixels it makes
// with the fractions carried, into *dx, *dy; false when that is none, or when the window has not
// the pointer or has lost the focus (then nothing is carried either).
bool x11_pointer_moved_by(X11PointerTracking* tracking, double by_x, double by_y, int* dx, int* dy);
