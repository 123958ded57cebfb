// /c and refused arguments: one box each, the program's only words on Windows.
#include "windows_screensaver/screensaver.h"

#include "common/exit_codes.h"

int show_settings(HWND owner) {
    MessageBoxA(IsWindow(owner) != 0 ? owner : nullptr, NO_SETTINGS, BOX_TITLE,
                MB_OK | MB_ICONINFORMATION);
    return EXIT_NORMAL;
}

int refuse_arguments() {
    MessageBoxA(nullptr, SCREENSAVER_FORMS, BOX_TITLE, MB_OK | MB_ICONERROR);
    return EXIT_BAD_OPTIONS;
}
