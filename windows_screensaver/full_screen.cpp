// /s: the shell's own program, its window's procedure wrapped so that the autopilot's moves
// steer and the hand's input ends the run. The wrapper is put on the window as it is created (a
// hook on this thread's window creation), so it sees every message the window gets.
#include "windows_screensaver/screensaver.h"

#include "shell/shell.h"

namespace {

constexpr UINT_PTR FLIGHT_TIMER = 1;

HHOOK creation_hook;
HWND flown_window;
FlightClock flight;
bool flight_ready;

// The move reaches the shell as a hand's would: the pointer's position, home plus the offset.
void fly(AutopilotMove move) {
    const std::uint32_t x = static_cast<std::uint32_t>(CURSOR_HOME.x + move.dx) & 0xFFFFu;
    const std::uint32_t y = static_cast<std::uint32_t>(CURSOR_HOME.y + move.dy) & 0xFFFFu;
    view_window_proc(flown_window, WM_MOUSEMOVE, 0, static_cast<LPARAM>(y << 16 | x));
}

bool beyond_slack(LPARAM position) {
    const int dx = static_cast<short>(LOWORD(position)) - CURSOR_HOME.x;
    const int dy = static_cast<short>(HIWORD(position)) - CURSOR_HOME.y;
    return dx > REAL_MOVE_SLACK || dx < -REAL_MOVE_SLACK || dy > REAL_MOVE_SLACK ||
           dy < -REAL_MOVE_SLACK;
}

LRESULT CALLBACK screensaver_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        flown_window = window;
        SetTimer(window, FLIGHT_TIMER, FLIGHT_TIMER_MS, nullptr);
        break;
    case WM_TIMER:
        if (wParam == FLIGHT_TIMER) {
            // The course is decided by the tick the world grew from: the first timer message
            // comes only once the shell has grown it and shown its first view.
            if (!flight_ready) {
                flight = flight_clock(start_tick);
                flight_ready = true;
            }
            take_due_moves(&flight, fly);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        // Only the hand's moves arrive here (the autopilot's go straight to the shell): they never
        // steer. The pointer's own returns home are no move at all.
        if (beyond_slack(lParam)) {
            PostQuitMessage(EXIT_NORMAL);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        PostQuitMessage(EXIT_NORMAL);
        return 0;
    default:
        break;
    }
    return view_window_proc(window, message, wParam, lParam);
}

// Wraps the shell's window, recognised by its procedure, as it is created; then unhooks.
LRESULT CALLBACK on_window_creation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
        if (procedure == view_window_proc) {
            SetWindowLongPtrA(window, GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(screensaver_window_proc));
            UnhookWindowsHookEx(creation_hook);
            return 0;
        }
    }
    return CallNextHookEx(creation_hook, code, wParam, lParam);
}

} // namespace

int run_full_screen(HINSTANCE instance) {
    creation_hook = SetWindowsHookExA(WH_CBT, on_window_creation, nullptr, GetCurrentThreadId());
    if (creation_hook == nullptr) {
        return STARTUP_FAILED;
    }
    return WinMain(instance, nullptr, nullptr, SW_SHOW);
}
