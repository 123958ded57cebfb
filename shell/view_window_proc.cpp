// The window procedure: the only place the running program reacts to anything.
#include "shell/shell.h"

#include "world/camera_steering.h"
#include "world/world_state.h"

namespace {

// Steers the eye by the pointer's offset from CURSOR_HOME, puts the pointer back and shows the
// new view. The pointer's own return home arrives as a move to CURSOR_HOME and changes nothing.
void steer(LPARAM lParam) {
    const std::uint32_t position = static_cast<std::uint32_t>(lParam);
    if (position == CURSOR_HOME_PARAM) {
        return;
    }
    const std::uint32_t mx = position & 0xFFFFu;
    const std::uint32_t my = position >> 16 & 0xFFFFu;
    steer_camera(&world_state.camera_x, &world_state.camera_y, mx - CURSOR_HOME.x,
                 my - CURSOR_HOME.y);
    SetCursorPos(CURSOR_HOME.x, CURSOR_HOME.y);
    refresh_view();
}

// Shows the last frame again on a black screen; nothing is rendered.
void repaint(HWND window) {
    PAINTSTRUCT paint;
    HDC paint_dc = BeginPaint(window, &paint);
    SelectObject(paint_dc, black_brush);
    Rectangle(paint_dc, 0, 0, screen_width, screen_height);
    copy_frame_to(paint_dc);
    EndPaint(window, &paint);
}

} // namespace

LRESULT CALLBACK view_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(EXIT_NORMAL);
        return 0;
    case WM_CHAR:
        // Any character, Escape and Enter included, ends the program; the window stays until the
        // process ends.
        PostQuitMessage(EXIT_NORMAL);
        return 0;
    case WM_PAINT:
        repaint(window);
        return 0;
    case WM_MOUSEMOVE:
        steer(lParam);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
