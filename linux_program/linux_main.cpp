// The start-up code of a GUI program: reads the Linux program's options (start_options.h), says
// on a terminal which world it grows, calls WinMain and makes its result the exit code; at a
// normal end it says on a terminal where the eye was left, so that the place can be returned to.
// When the program ends with a non-zero code because a creation call failed, one line on standard
// error says what failed, since no window can show it. At the end everything the layer still holds
// goes, as the system takes back a process's windows and objects when it ends.
#include "common/interrupt_cleanup.h"
#include "common/version_text.h"
#include "linux_program/start_options.h"
#include "win32_layer/layer_control.h"
#include "world/world_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Prints text on standard output; a stream that cannot take it is a failure like any other.
int print(const std::string& text, const char* name) {
    watch_stop_signals(); // a closed pipe is a failed write too, not an end by SIGPIPE
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", name,
                     std::strerror(errno));
        return EXIT_BAD_OPTIONS;
    }
    return EXIT_NORMAL;
}

} // namespace

int main(int argc, char** argv) {
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "mirn";
    const char* slash = std::strrchr(name, '/');
    name = slash != nullptr ? slash + 1 : name;

    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    StartOptions options;
    std::string error;
    switch (parse_start_options(arguments, &options, &error)) {
    case StartRequest::help:
        return print(start_usage(), name);
    case StartRequest::version:
        return print(version_text("mirn"), name);
    case StartRequest::error:
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return EXIT_BAD_OPTIONS;
    case StartRequest::run:
        break;
    }
    if (!take_screensaver_window(std::getenv(SCREENSAVER_WINDOW_VARIABLE), &options, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return EXIT_BAD_OPTIONS;
    }
    if (!apply_start_options(options, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return EXIT_BAD_OPTIONS;
    }

    // Someone at a terminal learns which world this is, so a world met by chance can be found
    // again; otherwise, as designed, the program says nothing.
    if (isatty(STDERR_FILENO) == 1) {
        std::fprintf(stderr, "%s: %s\n", name, world_line(GetTickCount()).c_str());
    }

    char command_tail[] = "";
    int result = WinMain(nullptr, nullptr, command_tail, 1);

    std::string line;
    const int finished = finish_start_options(options, result, &line);
    if (!line.empty()) {
        std::fprintf(stderr, "%s: %s\n", name, line.c_str());
    } else if (result != 0 && win32_last_failure()[0] != '\0') {
        std::fprintf(stderr, "%s: %s\n", name, win32_last_failure());
    } else if (finished == EXIT_NORMAL && isatty(STDERR_FILENO) == 1) {
        // Where the eye was left, so a place found while flying can be returned to and drawn.
        std::fprintf(
            stderr, "%s: %s\n", name,
            place_line(GetTickCount(), world_state.camera_x, world_state.camera_y).c_str());
    }
    result = finished;
    win32_layer_reset();
    return result;
}
