// The display driver over SDL2: one window that asks the desktop for full screen, the window as
// the display. Its size is the desktop's at first; every change of it (an output's scale or
// resolution, another monitor, full screen left or entered) is reported as a resize, and every
// fill and copy is cut to the surface (or the X window) as it is at that moment (surface_clip.h),
// so nothing is ever read or written outside it, even before the layer has heard of a change.
// Every fill and copy is shown on the display at once, so a frame is visible as soon as BitBlt
// returns. On X11 the window is drawn through Xlib (x11_view.h: shared-memory images of the view's
// size, nothing awaited); elsewhere, or where x11_view refuses, through SDL's window surface, the
// view's pixels converted by the layer's own conversion for the formats of sdl_surface_layout.h,
// by SDL's for any other. This file, x11_input.cpp and sdl_surface_layout.h are the only ones
// that include SDL.
//
// Only the focused window's own moves steer: nothing counts while the window has lost the
// keyboard focus, on X11 only motion while the window has the pointer (x11_pointer_tracking.h),
// and in SDL's relative mode only the pointer device's own steps, never the steps SDL makes of
// the positions a window gets when it moves under the locked pointer (sdl_relative_motion.h).
//
// When the connection to the display breaks, the input ends (display_wait fails) and nothing is
// drawn any more, so the layer ends the program as it does when input ends: on X11 Xlib's
// handlers return instead of ending the process (x11_input.h); SDL's Wayland driver says so by
// its quit event, which nothing else sends here (its quit on the last window's close is off).
//
// The pointer: the driver reports the real pointer's movement, and the layer moves the program's
// pointer by it (the layer's screen_scale.cpp keeps it); a warp only puts the real pointer home
// where it can be moved. So no move ever waits for the server, the first view does not depend on
// where the desktop's pointer was, and a window that gets the pointer back does not jump. The
// movement comes, chosen once when the window is made:
//   - on X11, from the absolute motion the server reports, against the real pointer's place
//     (x11_pointer_tracking.h), the real pointer being put home by warps that await no reply. The
//     X Input extension's raw motion would need no warps, but the synthetic moves of the XTest
//     extension (xdotool, the end-to-end tests) send none at all, and steering must follow every
//     real X pointer;
//   - on Xwayland, from the raw motion of its device for the Wayland pointer's relative motion,
//     which comes only while the window has the pointer; the warps still keep the desktop's
//     pointer home, and its absolute motion is not read (x11_input.cpp says why);
//   - elsewhere (Wayland, the console), from SDL's relative mouse mode (on Wayland: a locked and
//     confined pointer and relative motion), the real pointer staying where it is;
//   - where SDL has no relative mode, SDL's absolute motion is reported as positions, warps going
//     through SDL.
//
// A window another program gives (display_use_window: a screensaver's, on X11 only) is the
// display: SDL takes it as a foreign window, its size is the display's, and the driver reads
// nothing from it but its size, its exposures and its end (StructureNotify, Expose), never moves
// the pointer, never names it and never changes its cursor. Errors Xlib reports about that window
// (it may go at any moment) are the window's end, not the process's.
//
// Waiting for input on X11 never goes through SDL_WaitEvent. While SDL 2.26 waits there, every
// event that arrives makes it wake itself by sending a message to its own window over a second X
// connection; when the program ends right after such an event (a key that quits), the window can
// be gone before the server handles that message, and Xlib's default error handler then ends the
// process with exit code 1 ("BadWindow ... X_SendEvent"). Here the driver takes what SDL has
// already read and otherwise blocks on the X connection itself, so SDL never sends anything.
#include "win32_layer/display.h"
#include "win32_layer/drivers/sdl/sdl_relative_motion.h"
#include "win32_layer/drivers/sdl/sdl_surface_layout.h"
#include "win32_layer/drivers/sdl/surface_clip.h"
#include "win32_layer/drivers/sdl/x11_input.h"
#include "win32_layer/drivers/sdl/x11_view.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static_assert(KEY_BACKSPACE == SDLK_BACKSPACE && KEY_TAB == SDLK_TAB && KEY_RETURN == SDLK_RETURN &&
              KEY_ESCAPE == SDLK_ESCAPE && KEY_DELETE == SDLK_DELETE);
static_assert(KEY_SCANCODE_BIT == SDLK_SCANCODE_MASK && KEY_F1 == SDLK_F1 && KEY_F12 == SDLK_F12);
static_assert(KEY_RIGHT == SDLK_RIGHT && KEY_LEFT == SDLK_LEFT && KEY_DOWN == SDLK_DOWN &&
              KEY_UP == SDLK_UP);
static_assert(KEY_KP_DIVIDE == SDLK_KP_DIVIDE && KEY_KP_MULTIPLY == SDLK_KP_MULTIPLY &&
              KEY_KP_MINUS == SDLK_KP_MINUS && KEY_KP_PLUS == SDLK_KP_PLUS &&
              KEY_KP_ENTER == SDLK_KP_ENTER && KEY_KP_1 == SDLK_KP_1 && KEY_KP_9 == SDLK_KP_9 &&
              KEY_KP_0 == SDLK_KP_0 && KEY_KP_PERIOD == SDLK_KP_PERIOD);
static_assert(KEY_LCTRL == SDLK_LCTRL && KEY_LSHIFT == SDLK_LSHIFT && KEY_LALT == SDLK_LALT &&
              KEY_RSHIFT == SDLK_RSHIFT);

namespace {

bool video_started = false;
SDL_Window* window = nullptr;
// The display's size as the layer last heard of it: the desktop's at first, then the window's at
// each change of it.
int display_w = 0;
int display_h = 0;
// Set by a window-enter event. SDL follows that event at once with a motion to the position of
// the crossing, which is where the pointer was when the window appeared, possibly before the
// pointer was put home: not a move, so it is dropped.
bool after_enter = false;
// The window's X connection, on X11; null on other video drivers, which wait through SDL.
Display* window_connection = nullptr;
Window x_window = 0;
bool drawn_by_x11_view = false; // else through SDL's window surface
// The connection to the display broke (SDL's video ended): nothing is drawn, no input will come.
bool display_lost = false;
char error_text[256] = "";
char window_title[256] = "";

// Set when the window loses the keyboard focus, cleared when it gets it back: meanwhile nothing
// steers (a seat without a keyboard never gives the focus, nor takes it).
bool focus_lost = false;
// Where the pointer's movement comes from (the file's opening says why).
// none: in a window another program gives, which steers nothing.
enum class PointerSource : std::uint8_t { x11_motion, sdl_relative, sdl_absolute, none };
PointerSource pointer_source = PointerSource::sdl_absolute;

// The window another program gives (0: none), whether it has gone, and whether its close event
// has been handed on.
std::uint64_t given_window = 0;
bool given_window_gone = false;
bool given_close_sent = false;
XErrorHandler error_handler_before = nullptr;

// Xlib's errors about the given window say that it has gone; any other goes on as before.
int note_given_window_error(Display* connection, XErrorEvent* error) {
    if (given_window != 0 && error->resourceid == given_window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        given_window_gone = true;
        return 0;
    }
    return error_handler_before != nullptr ? error_handler_before(connection, error) : 0;
}

// The given window's end, once, as a close event.
bool given_window_closed(DisplayEvent* event) {
    if (given_window == 0 || given_close_sent ||
        !(given_window_gone || x11_input_window_destroyed())) {
        return false;
    }
    given_close_sent = true;
    *event = DisplayEvent{};
    event->kind = DisplayEventKind::close;
    return true;
}

void keep_error(const char* what) {
    std::snprintf(error_text, sizeof error_text, "%s%s", what, SDL_GetError());
}

std::uint32_t modifiers_of(std::uint16_t mod) {
    std::uint32_t bits = 0;
    bits |= (mod & KMOD_SHIFT) != 0 ? KEY_MOD_SHIFT : 0;
    bits |= (mod & KMOD_CTRL) != 0 ? KEY_MOD_CTRL : 0;
    bits |= (mod & KMOD_ALT) != 0 ? KEY_MOD_ALT : 0;
    bits |= (mod & KMOD_CAPS) != 0 ? KEY_MOD_CAPS : 0;
    bits |= (mod & KMOD_NUM) != 0 ? KEY_MOD_NUM : 0;
    return bits;
}

// The real pointer moved by (dx, dy), as a movement event.
bool movement(int dx, int dy, DisplayEvent* event) {
    event->kind = DisplayEventKind::movement;
    event->x = dx;
    event->y = dy;
    return true;
}

// Turns an SDL event into a display event; false for events the layer has no use for.
bool translate(const SDL_Event& sdl, DisplayEvent* event) {
    *event = DisplayEvent{};
    const bool crossing_motion = after_enter && sdl.type == SDL_MOUSEMOTION;
    after_enter = false;
    int dx = 0;
    int dy = 0;
    if (x11_input_movement(sdl, &dx, &dy)) {
        return movement(dx, dy, event);
    }
    switch (sdl.type) {
    case SDL_MOUSEMOTION:
        if (pointer_source == PointerSource::sdl_relative) {
            // Only the device's own steps (sdl_relative_motion.h), and only the focused window's.
            return sdl_device_motion(sdl.motion.xrel, sdl.motion.yrel, &dx, &dy) && !focus_lost &&
                   movement(dx, dy, event);
        }
        if (crossing_motion || pointer_source != PointerSource::sdl_absolute) {
            return false;
        }
        event->kind = DisplayEventKind::motion;
        event->x = sdl.motion.x;
        event->y = sdl.motion.y;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event->kind =
            sdl.type == SDL_KEYDOWN ? DisplayEventKind::key_down : DisplayEventKind::key_up;
        event->key = static_cast<std::uint32_t>(sdl.key.keysym.sym);
        event->modifiers = modifiers_of(sdl.key.keysym.mod);
        return true;
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_ENTER:
            after_enter = true;
            return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focus_lost = sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Whatever changed it (an output's scale or resolution, another monitor, full screen
            // left or entered), the window is the display now.
            if (sdl.window.data1 > 0 && sdl.window.data2 > 0 &&
                (sdl.window.data1 != display_w || sdl.window.data2 != display_h)) {
                display_w = sdl.window.data1;
                display_h = sdl.window.data2;
                event->kind = DisplayEventKind::resize;
                event->x = display_w;
                event->y = display_h;
                return true;
            }
            event->kind = DisplayEventKind::expose;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            event->kind = DisplayEventKind::expose;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            event->kind = DisplayEventKind::close;
            return true;
        default:
            return false;
        }
    case SDL_QUIT:
        // A closed window comes as its own close event (SDL's quit on the last window's close is
        // off), and no signal handler of SDL's sends this: it is SDL's video ending, which its
        // Wayland driver does when the connection to the compositor broke.
        std::snprintf(error_text, sizeof error_text,
                      "the display went away: SDL's %s connection "
                      "ended",
                      SDL_GetCurrentVideoDriver());
        display_lost = true;
        return false;
    default:
        return false;
    }
}

SDL_Surface* window_surface() {
    return window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
}

// SDL's own conversion, for the surface formats that sdl_surface_layout does not take.
void copy_through_sdl(const std::uint8_t* pixels, std::intptr_t stride, Uint32 format,
                      std::uint8_t* target, int pitch, int width, int height) {
    if (stride > 0) {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_BGR24, pixels, static_cast<int>(stride),
                          format, target, pitch);
        return;
    }
    // Rows run upward in memory (a bottom-up bitmap): one row at a time.
    for (int row = 0; row < height; ++row) {
        SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_BGR24, pixels + row * stride, width * 3, format,
                          target + row * pitch, pitch);
    }
}

void show(SDL_Rect rect) {
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

// Starts SDL's video on a driver that shows something: the one named by SDL_VIDEODRIVER when the
// user sets it, otherwise X11 or Wayland when their display is named in the environment, or the
// console's KMSDRM. SDL alone would fall back to an invisible offscreen screen.
bool start_video() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && chosen[0] != '\0') {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::snprintf(error_text, sizeof error_text, "SDL_VIDEODRIVER=%s: %s", chosen,
                          SDL_GetError());
            return false;
        }
        return true;
    }
    // Each display tried is named in the reason, so that a wrong DISPLAY shows as such.
    const char* candidates[2];
    const char* variables[2];
    int count = 0;
    if (const char* x_display = std::getenv("DISPLAY"); x_display && x_display[0] != '\0') {
        variables[count] = "DISPLAY";
        candidates[count++] = "x11";
    }
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && wayland[0] != '\0') {
        variables[count] = "WAYLAND_DISPLAY";
        candidates[count++] = "wayland";
    }
    if (count == 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            keep_error("neither DISPLAY nor WAYLAND_DISPLAY is set, and on the console: ");
            return false;
        }
        return true;
    }
    char reasons[sizeof error_text] = "";
    for (int at = 0; at < count; ++at) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, candidates[at]);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        const std::size_t used = std::strlen(reasons);
        std::snprintf(reasons + used, sizeof reasons - used, "%s%s=%s: %s", at > 0 ? "; " : "",
                      variables[at], std::getenv(variables[at]), SDL_GetError());
    }
    std::snprintf(error_text, sizeof error_text, "%s", reasons);
    return false;
}

// Takes the given window as SDL's and the display's size as its own; false, the reason kept, when
// it cannot be had.
bool open_given_window() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        std::snprintf(error_text, sizeof error_text,
                      "a window to show in (0x%llx) is an X window: DISPLAY must name its display",
                      static_cast<unsigned long long>(given_window));
        return false;
    }
    given_window_gone = false;
    given_close_sent = false;
    error_handler_before = XSetErrorHandler(note_given_window_error);
    window = SDL_CreateWindowFrom(
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(given_window)));
    if (window == nullptr || given_window_gone) {
        std::snprintf(error_text, sizeof error_text, "no window 0x%llx to show in: %s",
                      static_cast<unsigned long long>(given_window),
                      given_window_gone ? "there is no such window" : SDL_GetError());
        return false;
    }
    SDL_GetWindowSize(window, &display_w, &display_h);
    return display_w > 0 && display_h > 0;
}

// display_create_window for the given window: drawn as SDL's own on X11, its size changes,
// exposures and end read, nothing else.
bool show_in_given_window() {
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window, &system) != SDL_TRUE || system.subsystem != SDL_SYSWM_X11) {
        keep_error("the window to show in: ");
        return false;
    }
    window_connection = system.info.x11.display;
    x_window = system.info.x11.window;
    XSelectInput(window_connection, x_window, StructureNotifyMask | ExposureMask);
    drawn_by_x11_view = x11_view_start(window_connection, x_window);
    if (!drawn_by_x11_view && window_surface() == nullptr) {
        keep_error("no surface for the window to show in: ");
        return false;
    }
    after_enter = false;
    focus_lost = false;
    x11_input_start(window_connection, x_window, drawn_by_x11_view);
    pointer_source = PointerSource::none;
    return true;
}

} // namespace

bool display_use_window(std::uint64_t id) {
    if (video_started || id == 0) {
        return false;
    }
    given_window = id;
    return true;
}

bool display_open(int* width, int* height) {
    if (!video_started) {
        // Interrupts from the terminal end the process as usual instead of becoming close events;
        // the window stays up when another one takes the focus.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        char tag[16];
        std::snprintf(tag, sizeof tag, "%d", SDL_RELATIVE_MOTION_TAG);
        SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SPEED_SCALE, tag);
        if (!start_video()) {
            return false;
        }
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            keep_error("no desktop size: ");
            SDL_Quit();
            return false;
        }
        video_started = true;
        display_lost = false;
        display_w = mode.w;
        display_h = mode.h;
        if (given_window != 0 && !open_given_window()) {
            display_close();
            return false;
        }
    }
    *width = display_w;
    *height = display_h;
    return true;
}

void display_close() {
    // After the X connection broke, SDL's teardown would wait forever for the server to report
    // the window unmapped: SDL is left as it is, the window having gone with the server, and the
    // process ends soon after.
    const bool x_connection_broke = window_connection != nullptr && x11_input_connection_lost();
    display_destroy_window();
    if (video_started && !x_connection_broke) {
        SDL_Quit();
    }
    video_started = false;
    display_w = 0;
    display_h = 0;
    if (given_window != 0) {
        XSetErrorHandler(error_handler_before);
        error_handler_before = nullptr;
    }
    given_window = 0;
}

bool display_create_window() {
    if (!video_started) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return false;
    }
    // The window's pixels are plain memory shown by the window system: no OpenGL, whose drivers
    // would dwarf the program, except on SDL's Wayland driver, which gives a window surface only
    // through OpenGL (Mesa's software one where there is no graphics card).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool on_wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, on_wayland ? "1" : "0");
    if (given_window != 0) {
        return show_in_given_window();
    }
    // Full screen as the desktop has it (the window manager's full-screen hint on X11, the
    // toplevel's full-screen state on Wayland), so no bar, title or border is left. Should the
    // desktop take the full screen away, the window is borderless still, and resizable, so that a
    // tiling desktop tiles it rather than floating a window of a fixed size.
    window = SDL_CreateWindow(window_title, 0, 0, display_w, display_h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS |
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        keep_error("");
        return false;
    }
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    const bool on_x11 =
        SDL_GetWindowWMInfo(window, &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_X11;
    window_connection = on_x11 ? system.info.x11.display : nullptr;
    x_window = on_x11 ? system.info.x11.window : 0;
    drawn_by_x11_view = on_x11 && x11_view_start(window_connection, x_window);
    if (!drawn_by_x11_view && window_surface() == nullptr) {
        // SDL leaves its reason empty here.
        keep_error("no window surface: ");
        if (error_text[sizeof "no window surface: " - 1] == '\0') {
            std::snprintf(error_text, sizeof error_text,
                          "no window surface on SDL's %s video driver",
                          SDL_GetCurrentVideoDriver());
        }
        display_destroy_window();
        return false;
    }
    // Characters come from key codes (the layer's TranslateMessage); no input method is wanted
    // between the keyboard and the window.
    SDL_StopTextInput();
    after_enter = false;
    focus_lost = false;
    if (on_x11) {
        x11_input_start(window_connection, x_window, drawn_by_x11_view);
        pointer_source = PointerSource::x11_motion;
    } else {
        pointer_source = SDL_SetRelativeMouseMode(SDL_TRUE) == 0 ? PointerSource::sdl_relative
                                                                 : PointerSource::sdl_absolute;
    }
    return true;
}

void display_set_title(const char* title) {
    std::snprintf(window_title, sizeof window_title, "%s", title);
    if (window != nullptr && given_window == 0) {
        SDL_SetWindowTitle(window, window_title);
    }
}

void display_destroy_window() {
    if (pointer_source == PointerSource::sdl_relative) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    x11_input_stop();
    pointer_source = PointerSource::sdl_absolute;
    if (drawn_by_x11_view) {
        x11_view_stop();
    }
    drawn_by_x11_view = false;
    // After the X connection broke, the window went with the server (display_close says why).
    // SDL leaves a foreign window itself in place.
    if (window != nullptr && !(window_connection != nullptr && x11_input_connection_lost())) {
        SDL_DestroyWindow(window);
    }
    window = nullptr;
    window_connection = nullptr;
    x_window = 0;
}

void display_show_cursor(bool visible) {
    if (video_started && given_window == 0) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void display_warp_pointer(int x, int y) {
    switch (pointer_source) {
    case PointerSource::x11_motion:
        x11_input_warp(x, y);
        return;
    case PointerSource::sdl_relative:
    case PointerSource::none:
        return; // the real pointer stays where it is
    case PointerSource::sdl_absolute:
        break;
    }
    if (window != nullptr) {
        SDL_WarpMouseInWindow(window, x, y);
    } else if (video_started) {
        SDL_WarpMouseGlobal(x, y);
    }
}

void display_fill(int x, int y, int width, int height, std::uint32_t rgb) {
    if (display_lost) {
        return;
    }
    if (drawn_by_x11_view) {
        x11_view_fill(x, y, width, height, rgb);
        return;
    }
    SDL_Surface* surface = window_surface();
    SurfaceClip clip;
    if (surface == nullptr ||
        !clip_to_surface(x, y, width, height, surface->w, surface->h, &clip)) {
        return;
    }
    const SDL_Rect rect = {clip.x, clip.y, clip.width, clip.height};
    SDL_FillRect(surface, &rect,
                 SDL_MapRGB(surface->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    show(rect);
}

void display_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                  std::intptr_t stride) {
    if (display_lost) {
        return;
    }
    if (drawn_by_x11_view) {
        x11_view_copy(x, y, width, height, pixels, stride);
        return;
    }
    // The surface as it is now, which may have changed size before the layer has heard of it.
    SDL_Surface* surface = window_surface();
    SurfaceClip clip;
    if (surface == nullptr ||
        !clip_to_surface(x, y, width, height, surface->w, surface->h, &clip) ||
        SDL_LockSurface(surface) != 0) {
        return;
    }
    const std::uint8_t* first =
        pixels + clip.skip_y * stride + static_cast<std::intptr_t>(clip.skip_x) * 3;
    auto* target = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::intptr_t>(clip.y) * surface->pitch +
                   static_cast<std::intptr_t>(clip.x) * surface->format->BytesPerPixel;
    PixelLayout layout;
    if (sdl_surface_layout(surface->format->format, &layout)) {
        convert_bgr24(first, stride, target, surface->pitch, clip.width, clip.height, layout);
    } else {
        copy_through_sdl(first, stride, surface->format->format, target, surface->pitch, clip.width,
                         clip.height);
    }
    SDL_UnlockSurface(surface);
    show({clip.x, clip.y, clip.width, clip.height});
}

bool display_poll(DisplayEvent* event) {
    if (!video_started) {
        return false;
    }
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) != 0) {
        if (translate(sdl, event)) {
            return true;
        }
    }
    return given_window_closed(event);
}

DisplayWaited display_wait(DisplayEvent* event, int timeout_ms) {
    if (!video_started) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return DisplayWaited::ended;
    }
    SDL_Event sdl;
    if (display_lost) {
        return DisplayWaited::ended; // error_text says why
    }
    // A limited wait ends at its deadline however many events of no use to the layer come first.
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
    const auto time_left = [&]() {
        if (timeout_ms == DISPLAY_WAIT_FOREVER) {
            return DISPLAY_WAIT_FOREVER;
        }
        const Uint64 now = SDL_GetTicks64();
        return now >= deadline ? 0 : static_cast<int>(deadline - now);
    };
    if (window_connection == nullptr) {
        while (!display_lost) {
            const int left = time_left();
            if (left == DISPLAY_WAIT_FOREVER) {
                if (SDL_WaitEvent(&sdl) == 0) {
                    keep_error("the display went away: ");
                    return DisplayWaited::ended;
                }
            } else if (SDL_WaitEventTimeout(&sdl, left) == 0) {
                return DisplayWaited::timed_out; // SDL 2.26 says 0 for the time running out
            }
            if (translate(sdl, event)) {
                return DisplayWaited::event;
            }
        }
        return DisplayWaited::ended; // error_text says why
    }
    for (;;) {
        // Everything the connection holds becomes SDL events, without SDL's own waiting.
        SDL_PumpEvents();
        while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (translate(sdl, event)) {
                return DisplayWaited::event;
            }
        }
        if (given_window_closed(event)) {
            return DisplayWaited::event;
        }
        if (display_lost) {
            return DisplayWaited::ended;
        }
        const DisplayWaited waited = x11_input_wait(error_text, sizeof error_text, time_left());
        if (waited != DisplayWaited::event) {
            return waited;
        }
    }
}

const char* display_error() {
    return error_text;
}
