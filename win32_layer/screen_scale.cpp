// The program's screen on the display: the one place that chooses the scale, places the screen on
// the display, enlarges what is drawn and keeps the program's pointer. Every Win32 call works in
// screen pixels and every display driver in display pixels; they meet here and nowhere else, so
// each driver gets all of it alike and does none of it itself.
//
// The screen is made once, when the display opens: the display's size divided by the scale (the
// fixed one, or the largest whose screen holds the least screen and whose view leaves clear the
// room the program keeps around it, win32_set_view_hooks), rounded down, its top-left corner on
// the display's. It never changes after that (the shell reads its size once). When the
// display's size changes, an automatic scale is chosen again (a fixed one stays) and the screen is
// placed so that its view lands where a fresh start at that scale would draw it: whole, centred,
// on whole display pixels. The display is then painted black and the window repainted. Each time
// the screen is placed the program that asked is told where its view is.
//
// Drawing: every screen pixel is an N x N block of display pixels, and everything is cut to the
// display. On a display the screen was made for (its size divided by the scale is the screen's),
// the display pixels the division leaves over at the right and the bottom belong to the screen's
// last column and row: a fill that reaches the screen's right or bottom edge reaches on over them.
// Any other display pixel outside the screen (the margins after a change) stays black.
//
// The pointer is the layer's, kept in display pixels from the screen's top-left corner. A driver
// reports either where the pointer is (a position, which puts the kept pointer there) or how far a
// captured pointer moved (a movement, which moves it and keeps it inside the screen, as a real
// pointer stays on its screen). The program's position is the screen pixel under it. A display
// position outside the screen but on the display (the leftover pixels, the margins) counts as the
// screen's nearest column or row; one off the display is divided as if the screen went on there.
//
// SetCursorPos puts the kept pointer on the target screen pixel and keeps its travel inside a
// screen pixel, so that movements smaller than a screen pixel add up across the program's returns
// home, as a hand's slow movement would without them; a layout after a change of display puts it
// on its pixel's top-left display pixel. The driver is told the target block's top-left display
// pixel, where it puts a real pointer it can move.
#include "common/held_pointer.h"
#include "common/pixel_enlarge.h"
#include "common/view_placement.h"
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

int chosen_scale = 1; // 1..WIN32_MAX_SCREEN_SCALE, or WIN32_AUTOMATIC_SCALE
Win32ScreenNeeds screen_needs = {0, 0, 0, 0};
char scale_refusal[192] = ""; // set once a display was refused at the chosen scale
Win32ViewHooks view_hooks = {nullptr, nullptr};

// The screen as made when the display opened, and the display as it is now.
bool screen_made = false;
int display_width_px = 0;
int display_height_px = 0;
int screen_width_px = 0;
int screen_height_px = 0;
int scale = 1;      // the scale in use
int made_scale = 0; // the scale the screen was made at; 0 until then
int origin_x = 0;   // the screen's top-left corner on the display, display pixels (may be negative)
int origin_y = 0;
// The kept pointer, display pixels from the screen's top-left corner: wide enough for any position
// a driver reports, whatever the origin.
long long pointer_x = 0;
long long pointer_y = 0;

// A copied block enlarged, top row first; made on the first enlarged copy and then only grown, so
// steady steering allocates nothing.
std::vector<std::uint8_t> enlarged;

bool holds_least(int width, int height, int n) {
    return width / n >= screen_needs.least_width && height / n >= screen_needs.least_height;
}

// A display the chosen scale is refused on: a fixed scale above 1 whose screen would be less than
// the least screen. (At 1 the screen is the display, whatever its size.)
bool refuses(int width, int height, int n) {
    return chosen_scale != WIN32_AUTOMATIC_SCALE && n > 1 && !holds_least(width, height, n);
}

// The largest scale whose screen on a display of width x height still holds the least screen.
int largest_scale(int width, int height) {
    int largest = 1;
    for (int n = 2; n <= WIN32_MAX_SCREEN_SCALE; ++n) {
        if (holds_least(width, height, n)) {
            largest = n;
        }
    }
    return largest;
}

// The view's place on a display of width x height at scale n, where a fresh start draws it, and
// the room it leaves clear of `room`.
Win32ViewPlace place_at(int width, int height, int n, const Win32ViewRoom& room) {
    Win32ViewPlace place{};
    place.scale = n;
    place.view_x = view_start(width / n, screen_needs.view_width) * n;
    place.view_y = view_start(height / n, screen_needs.view_height) * n;
    place.view_width = screen_needs.view_width * n;
    place.view_height = screen_needs.view_height * n;
    place.holds_least = holds_least(width, height, n);
    place.refused = refuses(width, height, n);
    place.largest = largest_scale(width, height);
    const int below = height - place.view_y - place.view_height;
    const int right = width - place.view_x - place.view_width;
    if (place.view_y >= room.above && below >= room.below) {
        place.room_left = Win32RoomLeft::bands;
    } else if (place.view_x >= room.beside && right >= room.beside) {
        place.room_left = Win32RoomLeft::columns;
    } else {
        place.room_left = Win32RoomLeft::none;
    }
    return place;
}

Win32ViewRoom room_for(int width, int height) {
    return view_hooks.room != nullptr ? view_hooks.room(width, height) : Win32ViewRoom{0, 0, 0};
}

// The automatic scale: the largest that holds the least screen and leaves the room clear, else the
// largest that holds the least screen.
int automatic_scale(int width, int height) {
    const Win32ViewRoom room = room_for(width, height);
    for (int n = WIN32_MAX_SCREEN_SCALE; n >= 1; --n) {
        if (holds_least(width, height, n) &&
            place_at(width, height, n, room).room_left != Win32RoomLeft::none) {
            return n;
        }
    }
    return largest_scale(width, height);
}

int scale_for(int width, int height) {
    return chosen_scale == WIN32_AUTOMATIC_SCALE ? automatic_scale(width, height) : chosen_scale;
}

void tell_placed(int width, int height) {
    if (view_hooks.placed != nullptr) {
        view_hooks.placed(width, height, place_at(width, height, scale, room_for(width, height)));
    }
}

// Where the screen's edge goes on an axis of the display: the view where a fresh start at `n`
// would draw it, less where the screen has its view.
int screen_origin(int display_size, int screen_size, int view_size, int n) {
    return (view_start(display_size / n, view_size) - view_start(screen_size, view_size)) * n;
}

// A span of display pixels, [begin, end); empty when begin >= end.
struct Span {
    int begin;
    int end;
};

// The display pixels of screen span start..start+length on an axis, cut to the display; with
// over_leftovers, a span that reaches the screen's end on a display made for the screen reaches on
// over the pixels the division left over.
Span display_span(int start, int length, int screen_size, int origin, int display_size,
                  bool over_leftovers) {
    const long long begin = origin + static_cast<long long>(start) * scale;
    long long end = origin + static_cast<long long>(start + length) * scale;
    if (over_leftovers && start + length == screen_size && display_size / scale == screen_size) {
        end = display_size;
    }
    return {static_cast<int>(std::max<long long>(begin, 0)),
            static_cast<int>(std::min<long long>(end, display_size))};
}

// The screen pixel of a position on one axis, the kept pointer `kept` display pixels from the
// screen's edge and `display_value` on the display.
int position_pixel(int display_value, long long kept, int screen_size, int display_size) {
    if (display_value >= 0 && display_value < display_size) {
        if (kept < 0) {
            return 0;
        }
        if (kept >= screen_size * scale) {
            return screen_size - 1;
        }
    }
    return static_cast<int>(
        std::clamp<long long>(held_pointer_pixel(kept, scale), INT_MIN, INT_MAX));
}

} // namespace

bool win32_set_screen_scale(int new_scale, const Win32ScreenNeeds& needs) {
    const bool known = new_scale == WIN32_AUTOMATIC_SCALE ||
                       (new_scale >= 1 && new_scale <= WIN32_MAX_SCREEN_SCALE);
    if (!known || screen_made) {
        return false;
    }
    chosen_scale = new_scale;
    screen_needs = needs;
    return true;
}

const char* win32_scale_refusal() {
    return scale_refusal;
}

void win32_set_view_hooks(const Win32ViewHooks& hooks) {
    view_hooks = hooks;
}

Win32ViewPlace win32_view_place(int display_width, int display_height) {
    const int width = std::max(display_width, 1);
    const int height = std::max(display_height, 1);
    return place_at(width, height, scale_for(width, height), room_for(width, height));
}

int win32_screen_scale() {
    return screen_made ? scale : chosen_scale;
}

int win32_screen_made_scale() {
    return screen_made ? made_scale : 0;
}

void win32_screen_size(int* width, int* height) {
    *width = layer_screen_width();
    *height = layer_screen_height();
}

bool screen_make(int display_width, int display_height) {
    const int n = scale_for(display_width, display_height);
    const int width = display_width / n;
    const int height = display_height / n;
    if (refuses(display_width, display_height, n)) {
        std::snprintf(scale_refusal, sizeof scale_refusal,
                      "a %d x %d display divided by %d is %d x %d, smaller than %d x %d; the "
                      "largest scale here is %d",
                      display_width, display_height, n, width, height, screen_needs.least_width,
                      screen_needs.least_height, largest_scale(display_width, display_height));
        if (view_hooks.placed != nullptr) {
            view_hooks.placed(display_width, display_height,
                              place_at(display_width, display_height, n,
                                       room_for(display_width, display_height)));
        }
        return false;
    }
    screen_made = true;
    display_width_px = display_width;
    display_height_px = display_height;
    screen_width_px = width;
    screen_height_px = height;
    scale = n;
    made_scale = n;
    origin_x = 0;
    origin_y = 0;
    pointer_x = 0;
    pointer_y = 0;
    tell_placed(display_width, display_height);
    return true;
}

void screen_forget() {
    screen_made = false;
    display_width_px = 0;
    display_height_px = 0;
    screen_width_px = 0;
    screen_height_px = 0;
    scale = 1;
}

const char* screen_refusal() {
    return scale_refusal;
}

int layer_screen_width() {
    return screen_width_px;
}

int layer_screen_height() {
    return screen_height_px;
}

bool screen_follow_display(int width, int height) {
    if (!screen_made || width <= 0 || height <= 0 ||
        (width == display_width_px && height == display_height_px)) {
        return false;
    }
    const int old_scale = scale;
    display_width_px = width;
    display_height_px = height;
    scale = scale_for(width, height);
    origin_x = screen_origin(width, screen_width_px, screen_needs.view_width, scale);
    origin_y = screen_origin(height, screen_height_px, screen_needs.view_height, scale);
    pointer_x = held_pointer_pixel(pointer_x, old_scale) * scale;
    pointer_y = held_pointer_pixel(pointer_y, old_scale) * scale;
    display_fill(0, 0, width, height, 0);
    tell_placed(width, height);
    return true;
}

void screen_fill(int x, int y, int width, int height, std::uint32_t rgb) {
    const Span across = display_span(x, width, screen_width_px, origin_x, display_width_px, true);
    const Span down = display_span(y, height, screen_height_px, origin_y, display_height_px, true);
    if (across.begin < across.end && down.begin < down.end) {
        display_fill(across.begin, down.begin, across.end - across.begin, down.end - down.begin,
                     rgb);
    }
}

void screen_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                 std::intptr_t stride) {
    const Span across = display_span(x, width, screen_width_px, origin_x, display_width_px, false);
    const Span down = display_span(y, height, screen_height_px, origin_y, display_height_px, false);
    if (across.begin >= across.end || down.begin >= down.end) {
        return;
    }
    // The part of the enlarged block cut off above and to the left of the display.
    const int skip_x = across.begin - (origin_x + x * scale);
    const int skip_y = down.begin - (origin_y + y * scale);
    const std::uint8_t* first = pixels;
    std::intptr_t first_stride = stride;
    if (scale > 1) {
        const std::size_t row_bytes = static_cast<std::size_t>(width) * scale * 3;
        const std::size_t bytes = row_bytes * static_cast<std::size_t>(height) * scale;
        if (enlarged.size() < bytes) {
            enlarged.resize(bytes);
        }
        enlarge_pixels(pixels, stride, width, height, 3, scale, enlarged.data());
        first = enlarged.data();
        first_stride = static_cast<std::intptr_t>(row_bytes);
    }
    display_copy(across.begin, down.begin, across.end - across.begin, down.end - down.begin,
                 first + skip_y * first_stride + static_cast<std::intptr_t>(skip_x) * 3,
                 first_stride);
}

void screen_pointer_at(int display_x, int display_y, int* x, int* y) {
    pointer_x = static_cast<long long>(display_x) - origin_x;
    pointer_y = static_cast<long long>(display_y) - origin_y;
    *x = position_pixel(display_x, pointer_x, screen_width_px, display_width_px);
    *y = position_pixel(display_y, pointer_y, screen_height_px, display_height_px);
}

void screen_pointer_by(int dx, int dy, int* x, int* y) {
    if (!screen_made) {
        *x = 0;
        *y = 0;
        return;
    }
    pointer_x = held_pointer_moved(pointer_x, dx, screen_width_px, scale);
    pointer_y = held_pointer_moved(pointer_y, dy, screen_height_px, scale);
    *x = static_cast<int>(held_pointer_pixel(pointer_x, scale));
    *y = static_cast<int>(held_pointer_pixel(pointer_y, scale));
}

void screen_pointer_put(int x, int y) {
    if (!screen_made) {
        return;
    }
    pointer_x = held_pointer_put(x, pointer_x, scale);
    pointer_y = held_pointer_put(y, pointer_y, scale);
    display_warp_pointer(std::clamp(origin_x + x * scale, 0, display_width_px - 1),
                         std::clamp(origin_y + y * scale, 0, display_height_px - 1));
}

void screen_scale_reset() {
    screen_forget();
    chosen_scale = 1;
    screen_needs = {0, 0, 0, 0};
    scale_refusal[0] = '\0';
    view_hooks = {nullptr, nullptr};
    enlarged = std::vector<std::uint8_t>();
}
