// mirn.scr's entry: the C runtime's main, which takes the place of the shell's WinMain as the
// program's start (the Linux program's start-up calls WinMain the same way); it reads the
// arguments Windows gives a screensaver and runs what they ask for.
#include "windows_screensaver/screensaver.h"

#include "common/exit_codes.h"
#include "windows_screensaver/screensaver_arguments.h"

int main(int argc, char** argv) {
    const ScreensaverStart start = read_screensaver_arguments(argc - 1, argv + 1);
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(start.window));
    switch (start.mode) {
    case ScreensaverMode::full_screen:
        return run_full_screen(instance);
    case ScreensaverMode::preview:
        return run_preview(instance, window);
    case ScreensaverMode::settings:
        return show_settings(window);
    case ScreensaverMode::refused:
        break;
    }
    return refuse_arguments();
}
