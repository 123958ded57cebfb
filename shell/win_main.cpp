// The process entry: start-up, the message loop and shut-down.
#include "shell/shell.h"

#include "world/world_state.h"

int WINAPI WinMain(HINSTANCE module_instance, HINSTANCE, LPSTR, int) {
    // A start-up failure returns STARTUP_FAILED at once, so that whoever started the program can
    // tell it from a normal end (EXIT_NORMAL). Nothing is shown to the user and nothing already
    // made is released: the process is ending anyway and the system takes it all back.
    instance = module_instance;
    WNDCLASSA window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = view_window_proc;
    window_class.cbClsExtra = 0;
    window_class.cbWndExtra = 0;
    window_class.hInstance = instance;
    window_class.hIcon = nullptr;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{COLOR_WINDOW + 1});
    window_class.lpszMenuName = nullptr;
    window_class.lpszClassName = "mirn";
    if (RegisterClassA(&window_class) == 0) {
        return STARTUP_FAILED;
    }

    screen_width = GetSystemMetrics(SM_CXSCREEN);
    screen_height = GetSystemMetrics(SM_CYSCREEN);

    // At the screen origin, so window coordinates are screen coordinates.
    main_window = CreateWindowExA(0, "mirn", "", WS_POPUP | WS_VISIBLE, 0, 0, screen_width,
                                  screen_height, nullptr, nullptr, instance, nullptr);
    if (main_window == nullptr) {
        return STARTUP_FAILED;
    }
    // Without the window's context or the black brush every drawing call would do nothing: the
    // program would run on a screen it never draws. That is a failed start-up like the others.
    window_dc = GetDC(main_window);
    if (window_dc == nullptr) {
        return STARTUP_FAILED;
    }

    memory_dc = CreateCompatibleDC(nullptr);
    if (memory_dc == nullptr) {
        return STARTUP_FAILED;
    }
    void* frame_memory = nullptr;
    frame_bitmap = CreateDIBSection(window_dc, reinterpret_cast<const BITMAPINFO*>(&frame_header),
                                    DIB_RGB_COLORS, &frame_memory, nullptr, 0);
    if (frame_bitmap == nullptr) {
        return STARTUP_FAILED;
    }
    world_state.frame = static_cast<Frame*>(frame_memory);
    if (SelectObject(memory_dc, frame_bitmap) == nullptr) {
        return STARTUP_FAILED;
    }
    black_brush = CreateSolidBrush(0);
    if (black_brush == nullptr) {
        return STARTUP_FAILED;
    }

    // The pointer's return home produces one move to CURSOR_HOME, which the window ignores.
    SetCursorPos(CURSOR_HOME.x, CURSOR_HOME.y);
    ShowCursor(FALSE);

    // Black out the screen while the world grows; this rectangle stops short of the right and
    // bottom edges.
    SelectObject(window_dc, black_brush);
    Rectangle(window_dc, 0, 0, screen_width - BLACKOUT_MARGIN, screen_height - BLACKOUT_MARGIN);

    start_tick = GetTickCount();
    build_world(start_tick);
    refresh_view();

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    // Each context goes before the object selected into it.
    ReleaseDC(main_window, window_dc);
    DeleteDC(memory_dc);
    DeleteObject(black_brush);
    DeleteObject(frame_bitmap);
    return static_cast<int>(message.wParam);
}
