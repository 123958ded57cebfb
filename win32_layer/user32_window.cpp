// Window classes and the one window: creation, destruction, default handling, painting and the
// window's contexts. The display shows one full-screen window, so there is at most one window at
// a time; it receives all input.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <cstring>
#include <strings.h>

namespace {

// Keeps a fixed table of window classes and one window slot, and passes painting and device
// contexts on to gdi32 and the display. RegisterClassA fills a class slot, CreateWindowExA copies
// that class's procedure into the_window, and handles are then looked up through live_window. A
// repaint is only a flag: creation and display events set it, GetMessageA turns it into WM_PAINT,
// and BeginPaint clears it. DestroyWindow empties the slot so that another window can be created.
constexpr int CLASS_SLOTS = 8;
// The size counts the closing zero, so the longest name has 63 characters.
constexpr std::size_t CLASS_NAME_SIZE = 64;
// Slot 0 gives 0xC000 and slot 7 gives 0xC007, so no atom equals the 0 that reports failure.
constexpr ATOM FIRST_CLASS_ATOM = 0xC000;

struct WindowClass {
    bool used;
    char name[CLASS_NAME_SIZE];
    HINSTANCE instance;
    WNDPROC procedure;
};

struct Window {
    bool live;
    WNDPROC procedure;
    RECT rect;        // on the screen
    bool needs_paint; // a WM_PAINT is due
};

WindowClass classes[CLASS_SLOTS];
Window the_window;

HWND handle_of(Window* window) {
    return reinterpret_cast<HWND>(window);
}

// The handle is only compared, not followed, so null or a foreign handle gives nullptr rather than
// a bad read.
Window* live_window(HWND handle) {
    return handle == handle_of(&the_window) && the_window.live ? &the_window : nullptr;
}

// Class names compare without regard to case, within one module.
WindowClass* find_class(LPCSTR name, HINSTANCE instance) {
    for (WindowClass& window_class : classes) {
        if (window_class.used && window_class.instance == instance &&
            strcasecmp(window_class.name, name) == 0) {
            return &window_class;
        }
    }
    return nullptr;
}

ATOM refuse_class(const char* why) {
    layer_record_failure("cannot register the window class", why);
    return 0;
}

HWND refuse_window(const char* what, const char* why) {
    layer_record_failure(what, why);
    return nullptr;
}

} // namespace

// Null stands for the whole screen and succeeds without a window. For a handle that is not live,
// rect is left as it was.
bool user32_window_rect(HWND handle, RECT* rect) {
    if (handle == nullptr) {
        *rect = {0, 0, layer_screen_width(), layer_screen_height()};
        return true;
    }
    const Window* window = live_window(handle);
    if (window == nullptr) {
        return false;
    }
    *rect = window->rect;
    return true;
}

int user32_live_windows() {
    return the_window.live ? 1 : 0;
}

// The handle must be live, since the lookup is not checked for null; DispatchMessageA rules out
// other handles before calling.
WNDPROC user32_procedure_of(HWND handle) {
    return live_window(handle)->procedure;
}

HWND user32_input_window() {
    return the_window.live ? handle_of(&the_window) : nullptr;
}

void user32_set_needs_paint(HWND handle, bool needs_paint) {
    if (Window* window = live_window(handle)) {
        window->needs_paint = needs_paint;
    }
}

bool user32_needs_paint(HWND handle) {
    const Window* window = live_window(handle);
    return window != nullptr && window->needs_paint;
}

// Forgets the window without sending WM_DESTROY or telling gdi32 or the display; DestroyWindow
// does those.
void user32_reset() {
    for (WindowClass& window_class : classes) {
        window_class = WindowClass{};
    }
    the_window = Window{};
    user32_reset_messages();
    user32_reset_cursor();
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* window_class) {
    if (layer_fault_injected(Win32Fault::register_class)) {
        return refuse_class("injected fault");
    }
    if (window_class == nullptr || window_class->lpfnWndProc == nullptr ||
        window_class->lpszClassName == nullptr) {
        return refuse_class("no window procedure or no name");
    }
    if (window_class->cbClsExtra != 0 || window_class->cbWndExtra != 0 ||
        window_class->lpszMenuName != nullptr) {
        return refuse_class("extra bytes and menus are not provided");
    }
    if (std::strlen(window_class->lpszClassName) >= CLASS_NAME_SIZE) {
        return refuse_class("the name is too long");
    }
    // "Main" and "MAIN" clash within one instance, but the same name under another instance gets
    // its own slot.
    if (find_class(window_class->lpszClassName, window_class->hInstance) != nullptr) {
        return refuse_class("the name is already registered");
    }
    for (int slot = 0; slot < CLASS_SLOTS; ++slot) {
        WindowClass& entry = classes[slot];
        if (!entry.used) {
            entry.used = true;
            std::strcpy(entry.name, window_class->lpszClassName);
            entry.instance = window_class->hInstance;
            entry.procedure = window_class->lpfnWndProc;
            return static_cast<ATOM>(FIRST_CLASS_ATOM + slot);
        }
    }
    return refuse_class("every class slot is in use");
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR class_name, LPCSTR, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID) {
    const char* const what = "cannot create the window";
    if (layer_fault_injected(Win32Fault::create_window)) {
        return refuse_window(what, "injected fault");
    }
    const WindowClass* window_class =
        class_name != nullptr ? find_class(class_name, instance) : nullptr;
    if (window_class == nullptr) {
        return refuse_window(what, "no such window class");
    }
    if (parent != nullptr || menu != nullptr || (style & WS_VISIBLE) == 0) {
        return refuse_window(what, "only visible top-level windows without menus are provided");
    }
    if (the_window.live) {
        return refuse_window(what, "there is a window already");
    }
    // The display is asked for only once the arguments have passed, and the_window is filled only
    // after display_create_window succeeds, so a refusal leaves the slot empty.
    if (!layer_display_ready()) {
        return refuse_window("cannot open a display", layer_display_error());
    }
    if (!display_create_window()) {
        return refuse_window(what, display_error());
    }
    // ShowCursor tells the display only while a window exists, so a count changed earlier takes
    // effect here.
    display_show_cursor(user32_cursor_shown());
    the_window.live = true;
    the_window.procedure = window_class->procedure;
    the_window.rect = {x, y, x + width, y + height};
    the_window.needs_paint = true; // a new window has never been drawn
    return handle_of(&the_window);
}

BOOL WINAPI DestroyWindow(HWND handle) {
    Window* window = live_window(handle);
    if (window == nullptr) {
        return FALSE;
    }
    // The window stays live while its procedure handles WM_DESTROY, so the handle still works
    // there. Contexts are closed before the display's window goes, and the slot is cleared last.
    window->procedure(handle, WM_DESTROY, 0, 0);
    gdi32_close_contexts_of(handle);
    display_destroy_window();
    *window = Window{};
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    } else if (message == WM_PAINT) {
        // The empty pair clears needs_paint; otherwise GetMessageA would hand out WM_PAINT again
        // each time its queues ran empty.
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
    }
    return 0;
}

int WINAPI GetSystemMetrics(int index) {
    if (!layer_display_ready()) {
        return 0;
    }
    if (index == SM_CXSCREEN) {
        return layer_screen_width();
    }
    return index == SM_CYSCREEN ? layer_screen_height() : 0;
}

HDC WINAPI BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    Window* window = live_window(handle);
    if (window == nullptr) {
        return nullptr;
    }
    // Cleared before any drawing, so a repaint requested during it still brings another WM_PAINT.
    window->needs_paint = false;
    paint->hdc = gdi32_open_window_context(handle, true);
    paint->fErase = FALSE;
    // Relative to the window: with left 100 and right 740, the rectangle runs from 0 to 640.
    paint->rcPaint = {0, 0, window->rect.right - window->rect.left,
                      window->rect.bottom - window->rect.top};
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    return paint != nullptr && gdi32_close_window_context(window, paint->hdc, true) ? TRUE : FALSE;
}

HDC WINAPI GetDC(HWND window) {
    const char* const what = "cannot get the window's device context";
    if (layer_fault_injected(Win32Fault::get_dc)) {
        layer_record_failure(what, "injected fault");
        return nullptr;
    }
    if (window == nullptr) {
        // The screen can be asked for before any window exists; a live window has already passed
        // this check in CreateWindowExA.
        layer_display_ready();
    }
    HDC context = gdi32_open_window_context(window, false);
    if (context == nullptr) {
        RECT unused;
        // The rectangle is not needed: the call only tells a dead handle from a lack of free
        // contexts.
        layer_record_failure(what, user32_window_rect(window, &unused) ? "every context is in use"
                                                                       : "no such window");
    }
    return context;
}

int WINAPI ReleaseDC(HWND window, HDC context) {
    return gdi32_close_window_context(window, context, false) ? 1 : 0;
}
