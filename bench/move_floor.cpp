// mirn-move-floor: the least work a mouse move needs on X, for mirn-move-cost to measure beside
// the viewer. One full-screen window with a black background and no pointer shown; on each move of
// the pointer it puts the pointer back home (200, 200) with a warp that awaits no reply, writes a
// 256 x 200 block into one of two shared-memory images (MIT-SHM), the one the server has reported
// read, puts it in the middle of the screen and flushes. The pointer is handled exactly as the
// viewer's driver handles it on X11 (x11_pointer_tracking.h), so a warp's own echo is no move.
// The key q ends it with 0. No rendering: the block is one flat grey, a different one each move.
#include "win32_layer/drivers/sdl/x11_pointer_tracking.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int HOME_X = 200;
constexpr int HOME_Y = 200;
constexpr int BLOCK_WIDTH = 256;
constexpr int BLOCK_HEIGHT = 200;
constexpr int IMAGE_COUNT = 2;

struct SharedImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool in_use = false;
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "mirn-move-floor: %s\n", what);
    std::exit(1);
}

void make_image(Display* display, Visual* visual, int depth, SharedImage* shared) {
    shared->image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &shared->segment, BLOCK_WIDTH, BLOCK_HEIGHT);
    if (shared->image == nullptr) {
        fail("no shared-memory image");
    }
    const std::size_t bytes =
        static_cast<std::size_t>(shared->image->bytes_per_line) * shared->image->height;
    shared->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = shared->segment.shmid < 0 ? reinterpret_cast<void*>(-1)
                                             : shmat(shared->segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        fail("no shared memory");
    }
    shmctl(shared->segment.shmid, IPC_RMID, nullptr);
    shared->segment.shmaddr = static_cast<char*>(memory);
    shared->segment.readOnly = True;
    shared->image->data = shared->segment.shmaddr;
    XShmAttach(display, &shared->segment);
}

int completion_type = -1; // the ShmCompletion event's type on the connection

Bool completion_of(Display*, XEvent* event, XPointer wanted) {
    const auto* shared = reinterpret_cast<const SharedImage*>(wanted);
    return event->type == completion_type &&
                   reinterpret_cast<const XShmCompletionEvent*>(event)->shmseg ==
                       shared->segment.shmseg
               ? True
               : False;
}

// Takes the pointer's crossings and motion through the X Input extension, as SDL does: once any
// client takes a window's motion that way, the server sends that window's core motion to nobody.
int select_input_motion(Display* display, Window window) {
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        fail("the display has no X Input extension 2");
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_Motion);
    XISetMask(bits, XI_Enter);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(display, window, &mask, 1);
    return opcode;
}

Window invisible_pointer_window(Display* display, Window root, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.override_redirect = True;
    attributes.event_mask = KeyPressMask | ExposureMask;
    const Window window =
        XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    char nothing = 0;
    const Pixmap empty = XCreateBitmapFromData(display, window, &nothing, 1, 1);
    XColor black{};
    const Cursor hidden = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XDefineCursor(display, window, hidden);
    return window;
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fail("cannot open the display");
    }
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) {
        fail("the display has no MIT-SHM");
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    const Window window =
        invisible_pointer_window(display, RootWindow(display, screen), width, height);
    const int input_opcode = select_input_motion(display, window);
    const GC context = XCreateGC(display, window, 0, nullptr);
    SharedImage images[IMAGE_COUNT];
    for (SharedImage& shared : images) {
        make_image(display, DefaultVisual(display, screen), DefaultDepth(display, screen), &shared);
    }
    completion_type = XShmGetEventBase(display) + ShmCompletion;
    XMapRaised(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != Expose);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);

    X11PointerTracking tracking;
    x11_pointer_reset(&tracking);
    auto warp_home = [&] {
        x11_pointer_warped(&tracking, NextRequest(display), HOME_X, HOME_Y);
        XWarpPointer(display, None, window, 0, 0, 0, 0, HOME_X, HOME_Y);
        XFlush(display);
    };
    warp_home();
    int next_image = 0;
    unsigned grey = 0;
    for (;;) {
        XNextEvent(display, &event);
        if (event.type == completion_type) {
            const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
            for (SharedImage& shared : images) {
                shared.in_use = shared.in_use && shared.segment.shmseg != done.shmseg;
            }
            continue;
        }
        if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_q) {
            break;
        }
        XGenericEventCookie* cookie = &event.xcookie;
        if (event.type != GenericEvent || cookie->extension != input_opcode ||
            !XGetEventData(display, cookie)) {
            continue;
        }
        const auto* motion = static_cast<const XIDeviceEvent*>(cookie->data);
        const int x = static_cast<int>(motion->event_x);
        const int y = static_cast<int>(motion->event_y);
        int dx = 0;
        int dy = 0;
        bool moved = false;
        if (cookie->evtype == XI_Enter) {
            x11_pointer_entered(&tracking, cookie->serial, x, y);
        } else if (cookie->evtype == XI_Motion) {
            moved = x11_pointer_moved(&tracking, cookie->serial, x, y, &dx, &dy);
        }
        XFreeEventData(display, cookie);
        if (!moved) {
            continue;
        }
        warp_home();
        SharedImage* shared = &images[next_image];
        next_image = (next_image + 1) % IMAGE_COUNT;
        if (shared->in_use) {
            // Only the completion is taken: the moves and keys behind it stay queued.
            XIfEvent(display, &event, completion_of, reinterpret_cast<XPointer>(shared));
            shared->in_use = false;
        }
        grey = (grey + 1) & 0xFF;
        std::memset(shared->image->data, static_cast<int>(grey),
                    static_cast<std::size_t>(shared->image->bytes_per_line) * BLOCK_HEIGHT);
        XShmPutImage(display, window, context, shared->image, 0, 0, (width - BLOCK_WIDTH) / 2,
                     (height - BLOCK_HEIGHT) / 2, BLOCK_WIDTH, BLOCK_HEIGHT, True);
        shared->in_use = true;
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
