// screensaver_host: what Windows does around a screensaver, for the tests under Wine (a console
// program, cross-built; its lines go to standard output).
//
//   screensaver_host preview SCR ARGUMENTS WIDTH HEIGHT LEFT TOP STOP_FILE
//     Makes a borderless window of WIDTH x HEIGHT at (LEFT, TOP), grey, and starts SCR with
//     ARGUMENTS, "{window}" in them replaced by the window's number, as Windows starts a preview.
//     Prints "preview window: TEXT" with the text of the child window SCR puts into it, then, once
//     STOP_FILE exists, destroys the window and prints how SCR ended. Exit code 0 when SCR ended
//     with 0 after its window went.
//   screensaver_host draw WIDTH HEIGHT LEFT TOP STOP_FILE
//     The same window, with the screensaver's very preview (windows_screensaver/) run inside this
//     process, where Wine shows what it draws; the same lines, and exit code 0 when the preview
//     ended with 0 after its window went.
//   screensaver_host box SCR EXIT TEXT ARGUMENTS
//     Starts SCR with ARGUMENTS ("{window}" replaced by the number of a window of the host's),
//     waits for the box it shows, prints "box: TEXT" with the box's words, presses its OK button
//     and prints how SCR ended. Exit code 0 when the words were TEXT and SCR ended with EXIT.
// Every wait has a deadline; a fault prints "FAIL: ..." and exits with 1.
#include "windows_screensaver/screensaver.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD WINDOW_DEADLINE_MS = 120000; // for SCR's window or box to appear
constexpr DWORD EXIT_DEADLINE_MS = 60000;    // for SCR to end once asked to
constexpr DWORD STOP_DEADLINE_MS = 900000;   // for the test to make STOP_FILE
constexpr UINT POLL_MS = 20;

[[noreturn]] void fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    std::fflush(stdout);
    std::exit(1);
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string with_window(std::string arguments, HWND window) {
    const std::string number = std::to_string(reinterpret_cast<std::uintptr_t>(window));
    const std::string mark = "{window}";
    for (std::size_t at = arguments.find(mark); at != std::string::npos;
         at = arguments.find(mark)) {
        arguments.replace(at, mark.size(), number);
    }
    return arguments;
}

PROCESS_INFORMATION start(const std::string& program, const std::string& arguments) {
    std::string command = "\"" + program + "\"";
    if (!arguments.empty()) {
        command += " " + arguments;
    }
    say("starting " + command);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        fail("cannot start " + command + " (error " + std::to_string(GetLastError()) + ")");
    }
    return process;
}

// Handles this thread's messages for a while.
void pump(DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    MSG message;
    do {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, POLL_MS, QS_ALLINPUT);
    } while (static_cast<int>(until - GetTickCount()) > 0);
}

// SCR's exit code, handling messages while it ends.
DWORD wait_for_end(const PROCESS_INFORMATION& process, const std::string& when) {
    const DWORD start_ms = GetTickCount();
    while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        if (GetTickCount() - start_ms > EXIT_DEADLINE_MS) {
            TerminateProcess(process.hProcess, 99);
            fail("the screensaver still runs " + std::to_string(EXIT_DEADLINE_MS / 1000) + " s " +
                 when);
        }
        pump(POLL_MS);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    say("the screensaver ended with " + std::to_string(code) + " " + when);
    return code;
}

// The preview's window: borderless, grey, WIDTH HEIGHT LEFT TOP as given from size on.
HWND make_parent(char** size) {
    const int width = std::atoi(size[0]);
    const int height = std::atoi(size[1]);
    const int left = std::atoi(size[2]);
    const int top = std::atoi(size[3]);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    window_class.lpszClassName = "preview host";
    RegisterClassA(&window_class);
    const HWND host =
        CreateWindowExA(0, "preview host", "preview host", WS_POPUP | WS_VISIBLE, left, top, width,
                        height, nullptr, nullptr, window_class.hInstance, nullptr);
    if (host == nullptr) {
        fail("cannot make the preview's window");
    }
    return host;
}

void report_child(HWND child) {
    char text[128] = "";
    GetWindowTextA(child, text, sizeof text);
    RECT area;
    GetWindowRect(child, &area);
    say("preview window: " + std::string(text));
    say("preview window area: " + std::to_string(area.right - area.left) + " x " +
        std::to_string(area.bottom - area.top));
}

int preview(int argc, char** argv) {
    if (argc != 9) {
        fail("preview takes SCR ARGUMENTS WIDTH HEIGHT LEFT TOP STOP_FILE");
    }
    const HWND host = make_parent(argv + 4);
    const char* stop_file = argv[8];
    pump(POLL_MS);
    const PROCESS_INFORMATION process = start(argv[2], with_window(argv[3], host));
    const DWORD start_ms = GetTickCount();
    HWND child = nullptr;
    while ((child = GetWindow(host, GW_CHILD)) == nullptr) {
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_TIMEOUT) {
            wait_for_end(process, "before putting a window into the preview's");
            fail("the screensaver ended without a preview");
        }
        if (GetTickCount() - start_ms > WINDOW_DEADLINE_MS) {
            fail("no preview window within " + std::to_string(WINDOW_DEADLINE_MS / 1000) + " s");
        }
        pump(POLL_MS);
    }
    report_child(child);
    const DWORD wait_ms = GetTickCount();
    while (GetFileAttributesA(stop_file) == INVALID_FILE_ATTRIBUTES) {
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_TIMEOUT) {
            wait_for_end(process, "while its preview's window was still there");
            fail("the screensaver ended while its preview's window was still there");
        }
        if (GetTickCount() - wait_ms > STOP_DEADLINE_MS) {
            fail(std::string("no ") + stop_file + " within the deadline");
        }
        pump(POLL_MS);
    }
    DestroyWindow(host);
    return wait_for_end(process, "after its preview's window went") == 0 ? 0 : 1;
}

HWND drawn_parent;
const char* draw_stop_file;
DWORD draw_start_ms;
bool child_reported;

// The preview's own loop dispatches this: the child's lines once it is there, then the end.
void CALLBACK on_draw_tick(HWND, UINT, UINT_PTR, DWORD) {
    const HWND child = GetWindow(drawn_parent, GW_CHILD);
    if (!child_reported && child != nullptr) {
        report_child(child);
        child_reported = true;
    }
    if (GetFileAttributesA(draw_stop_file) != INVALID_FILE_ATTRIBUTES) {
        DestroyWindow(drawn_parent);
    } else if (GetTickCount() - draw_start_ms > STOP_DEADLINE_MS) {
        fail(std::string("no ") + draw_stop_file + " within the deadline");
    }
}

int draw(int argc, char** argv) {
    if (argc != 7) {
        fail("draw takes WIDTH HEIGHT LEFT TOP STOP_FILE");
    }
    drawn_parent = make_parent(argv + 2);
    draw_stop_file = argv[6];
    draw_start_ms = GetTickCount();
    SetTimer(nullptr, 0, POLL_MS, on_draw_tick);
    const int code = run_preview(GetModuleHandleA(nullptr), drawn_parent);
    say("the preview ended with " + std::to_string(code) + " after its window went");
    return code == 0 && child_reported ? 0 : 1;
}

struct BoxSearch {
    DWORD process_id;
    HWND box;
};

BOOL CALLBACK find_box(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<BoxSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id && IsWindowVisible(window) != 0) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK find_words(HWND window, LPARAM context) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0) {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        if (text[0] != '\0') {
            *reinterpret_cast<std::string*>(context) = text;
            return FALSE;
        }
    }
    return TRUE;
}

int box(int argc, char** argv) {
    if (argc < 5) {
        fail("box takes SCR EXIT TEXT ARGUMENTS");
    }
    const DWORD expected_exit = static_cast<DWORD>(std::atoi(argv[3]));
    const std::string expected_text = argv[4];
    // A window of the host's to own the box when the arguments name one.
    const HWND owner = CreateWindowExA(0, "STATIC", "box owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
    std::string arguments;
    for (int i = 5; i < argc; ++i) {
        arguments += (i > 5 ? " " : "") + with_window(argv[i], owner);
    }
    const PROCESS_INFORMATION process = start(argv[2], arguments);
    BoxSearch search = {process.dwProcessId, nullptr};
    const DWORD start_ms = GetTickCount();
    while (search.box == nullptr) {
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_TIMEOUT) {
            wait_for_end(process, "before showing a box");
            fail("the screensaver ended without a box");
        }
        if (GetTickCount() - start_ms > WINDOW_DEADLINE_MS) {
            fail("no box within " + std::to_string(WINDOW_DEADLINE_MS / 1000) + " s");
        }
        pump(POLL_MS);
        EnumWindows(find_box, reinterpret_cast<LPARAM>(&search));
    }
    std::string words;
    while (words.empty()) {
        if (GetTickCount() - start_ms > WINDOW_DEADLINE_MS) {
            fail("the box shows no words");
        }
        EnumChildWindows(search.box, find_words, reinterpret_cast<LPARAM>(&words));
        pump(POLL_MS);
    }
    say("box: " + words);
    PostMessageA(search.box, WM_COMMAND, IDOK, 0);
    const DWORD code = wait_for_end(process, "after its box's OK");
    if (words != expected_text) {
        fail("the box says \"" + words + "\", expected \"" + expected_text + "\"");
    }
    if (code != expected_exit) {
        fail("exit code " + std::to_string(code) + ", expected " + std::to_string(expected_exit));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "preview") == 0) {
        return preview(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "draw") == 0) {
        return draw(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "box") == 0) {
        return box(argc, argv);
    }
    fail("usage: screensaver_host preview ... | draw ... | box ...");
}
