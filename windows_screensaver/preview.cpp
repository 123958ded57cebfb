// /p: the autopilot's flight in the preview window Windows gives a screensaver, reduced to fit
// (preview_reduction.h). It never touches the pointer: the user is working in the window that
// holds the preview. The steering is the one rule (world/camera_steering.h), applied here
// directly, since no shell window is there to take the moves.
#include "windows_screensaver/screensaver.h"

#include "common/exit_codes.h"
#include "render/render.h"
#include "windows_screensaver/preview_reduction.h"
#include "world/camera_steering.h"
#include "world/world_state.h"

namespace {

constexpr UINT_PTR FLIGHT_TIMER = 1;

HWND parent_window;
Frame frame;
std::uint8_t reduced[PREVIEW_MAX_BYTES];
PreviewLayout layout;
BITMAPINFOHEADER reduced_header;
FlightClock flight;

void fly(AutopilotMove move) {
    steer_camera(&world_state.camera_x, &world_state.camera_y, static_cast<std::uint32_t>(move.dx),
                 static_cast<std::uint32_t>(move.dy));
}

void render_reduced() {
    render_frame();
    reduce_frame(frame, layout, reduced);
}

void copy_reduced_to(HDC target) {
    SetDIBitsToDevice(target, layout.left, layout.top, static_cast<DWORD>(layout.width),
                      static_cast<DWORD>(layout.height), 0, 0, 0, static_cast<UINT>(layout.height),
                      reduced, reinterpret_cast<const BITMAPINFO*>(&reduced_header),
                      DIB_RGB_COLORS);
}

LRESULT CALLBACK preview_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam != FLIGHT_TIMER) {
            break;
        }
        // The window Windows gave can go without its children being told first.
        if (IsWindow(parent_window) == 0) {
            DestroyWindow(window);
            return 0;
        }
        // A window with no room shows nothing, and nothing is flown for it.
        if (layout.factor != 0 && take_due_moves(&flight, fly)) {
            render_reduced();
            const HDC dc = GetDC(window);
            copy_reduced_to(dc);
            ReleaseDC(window, dc);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        copy_reduced_to(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(EXIT_NORMAL);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int run_preview(HINSTANCE instance, HWND parent) {
    RECT client;
    if (IsWindow(parent) == 0 || GetClientRect(parent, &client) == 0) {
        return STARTUP_FAILED;
    }
    parent_window = parent;
    layout = preview_layout(client.right, client.bottom);
    reduced_header = {
        sizeof(BITMAPINFOHEADER), layout.width, -layout.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};

    WNDCLASSA window_class{};
    window_class.lpfnWndProc = preview_window_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = "mirn preview";
    if (RegisterClassA(&window_class) == 0) {
        return STARTUP_FAILED;
    }
    // The world and its first view before the window shows, so its first paint has them.
    const std::uint32_t tick = GetTickCount();
    build_world(tick);
    world_state.frame = &frame;
    if (layout.factor != 0) {
        render_reduced();
    }
    flight = flight_clock(tick);
    // The window's text names its world, as the Linux program names it on its terminal.
    char title[40];
    wsprintfA(title, "world of tick %lu", static_cast<unsigned long>(tick));
    const HWND window =
        CreateWindowExA(0, "mirn preview", title, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                        client.bottom, parent, nullptr, instance, nullptr);
    if (window == nullptr) {
        return STARTUP_FAILED;
    }
    SetTimer(window, FLIGHT_TIMER, FLIGHT_TIMER_MS, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
