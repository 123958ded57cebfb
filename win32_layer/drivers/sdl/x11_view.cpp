#include "win32_layer/drivers/sdl/x11_view.h"
#include "win32_layer/drivers/sdl/pixel_conversion.h"
#include "win32_layer/drivers/sdl/surface_clip.h"
#include "win32_layer/drivers/sdl/x11_input.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

namespace {

// Two images: the next frame is written while the server still reads the last one.
constexpr int IMAGE_COUNT = 2;

struct SharedImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool in_use = false; // sent to the server and not yet reported read
};

Display* connection = nullptr;
Window target = 0;
// The window's size as the server last reported it (its ConfigureNotify events): every fill and
// copy is cut to it, whatever size the layer still thinks the display is.
int window_width = 0;
int window_height = 0;
Visual* visual = nullptr;
int depth = 0;
GC context = nullptr;
int completion_type = -1; // the ShmCompletion event's type on this connection
PixelLayout layout = PixelLayout::bgrx32;
SharedImage images[IMAGE_COUNT];
int image_width = 0; // every image's size; 0 before the first copy
int image_height = 0;
int next_image = 0;
bool attach_failed = false;
std::vector<std::uint8_t> unshared; // the last block copied without shared memory

int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

void free_image(SharedImage* shared) {
    if (shared->image == nullptr) {
        return;
    }
    XShmDetach(connection, &shared->segment);
    XDestroyImage(shared->image); // frees the structure only: data is the segment
    shmdt(shared->segment.shmaddr);
    *shared = SharedImage{};
}

// A shared image of width x height attached to the server; false when the server or the system
// refuses one. One round trip, to learn whether the attachment held.
bool make_image(SharedImage* shared, int width, int height) {
    XImage* image = XShmCreateImage(connection, visual, static_cast<unsigned>(depth), ZPixmap,
                                    nullptr, &shared->segment, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
    if (image == nullptr) {
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    shared->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shared->segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* memory = shmat(shared->segment.shmid, nullptr, 0);
    // Removed at once: the segment goes with the last process attached, however this one ends.
    shmctl(shared->segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        XDestroyImage(image);
        return false;
    }
    shared->segment.shmaddr = static_cast<char*>(memory);
    shared->segment.readOnly = True;
    image->data = shared->segment.shmaddr;
    XSync(connection, False);
    attach_failed = false;
    XErrorHandler previous = XSetErrorHandler(note_attach_error);
    XShmAttach(connection, &shared->segment);
    XSync(connection, False);
    XSetErrorHandler(previous);
    if (attach_failed) {
        XDestroyImage(image);
        shmdt(memory);
        return false;
    }
    shared->image = image;
    shared->in_use = false;
    return true;
}

bool is_completion_of(const XEvent& event, const SharedImage& shared) {
    if (event.type != completion_type || shared.image == nullptr) {
        return false;
    }
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    return done.shmseg == shared.segment.shmseg;
}

Bool completion_wanted(Display*, XEvent* event, XPointer wanted) {
    return is_completion_of(*event, *reinterpret_cast<const SharedImage*>(wanted)) ? True : False;
}

// Waits until the server has read image shared. Only its completion is taken from the
// connection; every other event stays queued, in order, for SDL. A broken connection ends the
// wait: no completion will come, and nothing is drawn any more.
void wait_until_read(SharedImage* shared) {
    XEvent done;
    while (shared->in_use && !x11_input_connection_lost()) {
        if (XCheckIfEvent(connection, &done, completion_wanted,
                          reinterpret_cast<XPointer>(shared)) == True) {
            shared->in_use = false;
            return;
        }
        pollfd watch{ConnectionNumber(connection), POLLIN, 0};
        if (poll(&watch, 1, -1) > 0) {
            XEventsQueued(connection, QueuedAfterReading);
        }
    }
    shared->in_use = false;
}

// Makes every image at least width x height; false when no image can be had.
bool ensure_images(int width, int height) {
    if (width <= image_width && height <= image_height) {
        return true;
    }
    const int wide = width > image_width ? width : image_width;
    const int high = height > image_height ? height : image_height;
    for (SharedImage& shared : images) {
        wait_until_read(&shared);
        free_image(&shared);
    }
    image_width = 0;
    image_height = 0;
    for (SharedImage& shared : images) {
        if (!make_image(&shared, wide, high)) {
            for (SharedImage& made : images) {
                free_image(&made);
            }
            return false;
        }
    }
    image_width = wide;
    image_height = high;
    return true;
}

// The layout of the visual's pixels in an image of bits_per_pixel; false for one not taken.
bool layout_of(const Visual* seen, int bits_per_pixel, int byte_order, PixelLayout* found) {
    // SDL may give its window a DirectColor visual, with a colormap of its own that maps each
    // channel to itself: the window's surface is written as TrueColor there too.
    if ((seen->c_class != TrueColor && seen->c_class != DirectColor) ||
        seen->red_mask != 0xFF0000 || seen->green_mask != 0xFF00 || seen->blue_mask != 0xFF ||
        byte_order != LSBFirst) {
        return false;
    }
    if (bits_per_pixel == 32) {
        *found = PixelLayout::bgrx32;
        return true;
    }
    if (bits_per_pixel == 24) {
        *found = PixelLayout::bgr24;
        return true;
    }
    return false;
}

// A block larger than the system lets shared memory be (its limits were reached): sent in the
// request itself, from memory of the block's size kept for the next one.
void copy_without_sharing(int x, int y, int width, int height, const std::uint8_t* pixels,
                          std::intptr_t stride) {
    const int bytes_per_pixel = layout == PixelLayout::bgr24 ? 3 : 4;
    const int pad = 32;
    const int row_bytes = (width * bytes_per_pixel + 3) / 4 * 4;
    unshared.resize(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(height));
    convert_bgr24(pixels, stride, unshared.data(), row_bytes, width, height, layout);
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(unshared.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = pad;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = pad;
    image.depth = depth;
    image.bytes_per_line = row_bytes;
    image.bits_per_pixel = bytes_per_pixel * 8;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (XInitImage(&image) == 0) {
        return;
    }
    XPutImage(connection, target, context, &image, 0, 0, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XFlush(connection);
}

// Copies a block that lies inside the window: through the next shared image once the server has
// read it, or in the request itself when no shared image can be had.
void copy_block(int x, int y, int width, int height, const std::uint8_t* pixels,
                std::intptr_t stride) {
    if (!ensure_images(width, height)) {
        copy_without_sharing(x, y, width, height, pixels, stride);
        return;
    }
    SharedImage* shared = &images[next_image];
    next_image = (next_image + 1) % IMAGE_COUNT;
    wait_until_read(shared);
    XImage* image = shared->image;
    convert_bgr24(pixels, stride, reinterpret_cast<std::uint8_t*>(image->data),
                  image->bytes_per_line, width, height, layout);
    XShmPutImage(connection, target, context, image, 0, 0, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), True);
    shared->in_use = true;
    XFlush(connection);
}

} // namespace

bool x11_view_start(Display* display, Window window) {
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    XWindowAttributes attributes;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps) ||
        XGetWindowAttributes(display, window, &attributes) == 0) {
        return false;
    }
    connection = display;
    target = window;
    visual = attributes.visual;
    depth = attributes.depth;
    // A one-pixel image tells the server's pixel size and byte order for this visual.
    SharedImage probe;
    PixelLayout found = PixelLayout::bgrx32;
    const bool usable = make_image(&probe, 1, 1) && layout_of(visual, probe.image->bits_per_pixel,
                                                              probe.image->byte_order, &found);
    free_image(&probe);
    if (!usable) {
        connection = nullptr;
        return false;
    }
    layout = found;
    window_width = attributes.width;
    window_height = attributes.height;
    completion_type = XShmGetEventBase(display) + ShmCompletion;
    context = XCreateGC(display, window, 0, nullptr);
    XSetWindowBackground(display, window, 0); // black in every visual taken
    XClearWindow(display, window);
    XFlush(display);
    return true;
}

void x11_view_stop() {
    if (connection == nullptr) {
        return;
    }
    for (SharedImage& shared : images) {
        free_image(&shared);
    }
    XFreeGC(connection, context);
    XSync(connection, False);
    context = nullptr;
    connection = nullptr;
    target = 0;
    window_width = 0;
    window_height = 0;
    image_width = 0;
    image_height = 0;
    next_image = 0;
    completion_type = -1;
    unshared = std::vector<std::uint8_t>();
}

void x11_view_fill(int x, int y, int width, int height, std::uint32_t rgb) {
    SurfaceClip clip;
    if (!clip_to_surface(x, y, width, height, window_width, window_height, &clip)) {
        return;
    }
    XSetForeground(connection, context, rgb);
    XFillRectangle(connection, target, context, clip.x, clip.y, static_cast<unsigned>(clip.width),
                   static_cast<unsigned>(clip.height));
    XFlush(connection);
}

void x11_view_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                   std::intptr_t stride) {
    SurfaceClip clip;
    if (clip_to_surface(x, y, width, height, window_width, window_height, &clip)) {
        copy_block(clip.x, clip.y, clip.width, clip.height,
                   pixels + clip.skip_y * stride + static_cast<std::intptr_t>(clip.skip_x) * 3,
                   stride);
    }
}

bool x11_view_take(const XEvent& event) {
    if (event.type == ConfigureNotify && event.xconfigure.window == target) {
        window_width = event.xconfigure.width;
        window_height = event.xconfigure.height;
        return false; // SDL's too
    }
    for (SharedImage& shared : images) {
        if (shared.in_use && is_completion_of(event, shared)) {
            shared.in_use = false;
            return true;
        }
    }
    return event.type == completion_type; // of an image since freed
}
