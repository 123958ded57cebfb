// Xvfb, xwd and xdotool as child processes; pointer queries in a forked worker, so that a
// server that stops answering cannot hold the driver past a deadline.
#include "harness/x_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each operation runs in its own child with a deadline: the utilities through the command helpers,
// the Xlib work in workers started by start_worker. start_xvfb fills an XServer, and the other
// calls take that record to find the display and, for screenshots, the expected size. The pointer
// worker answers with a struct through a pipe, the close worker with its exit code alone. Both
// install the same X error handler, whose exit code 3 the parent turns into words. Results reach
// the caller's out parameters only on success.
std::vector<std::string> display_environment(const XServer& server) {
    return {"DISPLAY=" + server.display};
}

} // namespace

bool start_xvfb(const std::string& log_path, Clock::time_point deadline, XServer* server,
                std::string* error, int width, int height) {
    int report[2]; // Xvfb writes its display number and a newline here once it is ready
    if (pipe2(report, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    ChildCommand command;
    // -noreset: by default Xvfb resets when its last client disconnects, and a client whose
    // connection is half made at that moment is dropped. Between two screenshots the server often
    // has no client at all, so without it the program's first connection could fail at random
    // while a later one would succeed.
    command.argv = {
        "Xvfb",      "-displayfd", std::to_string(report[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    command.log_path = log_path;
    command.keep_fd = report[1];
    const pid_t pid = start_child(command, error);
    // The parent must drop its copy of the write end: while it stayed open, the read below would
    // never see end of file if Xvfb died, and the loop would sit until the deadline.
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return false;
    }
    std::string text;
    // The number may arrive in pieces, say "9" and then "9\n", so the loop collects text until the
    // newline proves it complete.
    while (text.find('\n') == std::string::npos) {
        const bool ready = wait_readable(report[0], deadline);
        char buffer[32];
        const ssize_t got = ready ? read(report[0], buffer, sizeof buffer) : 0;
        // A timeout is turned into got = 0, so this one branch covers the deadline, end of file
        // and a failed read; ready then picks the message. The child is stopped here because the
        // caller never receives its pid.
        if (got <= 0) {
            close(report[0]);
            stop_child(pid, std::chrono::milliseconds(1000));
            *error = ready ? "Xvfb ended without reporting a display (see " + log_path + ")"
                           : "Xvfb reported no display before its deadline (see " + log_path + ")";
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(report[0]);
    server->pid = pid;
    // The copy stops before the newline: "99\n" becomes ":99".
    server->display = std::string(":").append(text, 0, text.find('\n'));
    server->width = width;
    server->height = height;
    return true;
}

bool take_screenshot(const XServer& server, Clock::time_point deadline, RgbImage* image,
                     std::string* error) {
    ChildCommand command;
    command.argv = {"xwd", "-root", "-silent"};
    command.environment = display_environment(server);
    command.output = ChildOutput::discard;
    std::vector<char> dump;
    if (!run_capture(command, deadline, &dump, error)) {
        return false;
    }
    // Decoding into a local image leaves the caller's *image untouched if the dump is malformed or
    // has the wrong size.
    RgbImage decoded;
    if (!read_xwd(reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size(), &decoded,
                  error)) {
        return false;
    }
    if (decoded.width != server.width || decoded.height != server.height) {
        *error = "screenshot is " + std::to_string(decoded.width) + " x " +
                 std::to_string(decoded.height) + ", expected " + std::to_string(server.width) +
                 " x " + std::to_string(server.height);
        return false;
    }
    *image = std::move(decoded);
    return true;
}

bool xdotool(const XServer& server, const std::vector<std::string>& args,
             Clock::time_point deadline, std::string* error) {
    ChildCommand command;
    command.argv = {"xdotool"};
    // The arguments follow the program name one by one with no shell between, so {"mousemove",
    // "10", "20"} runs xdotool mousemove 10 20 and needs no quoting.
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.environment = display_environment(server);
    command.output = ChildOutput::discard;
    return run_command(command, deadline, error);
}

namespace {

// What a pointer query worker reports.
struct PointerReport {
    // Set to 1 only after a cursor image was obtained; while it is 0, error holds the reason and
    // state must not be used.
    int ok;
    PointerState state;
    // A fixed array, because the struct crosses the pipe as raw bytes; a std::string would carry a
    // pointer into the worker's own memory.
    char error[160];
};

struct PointerQuery {
    const char* display;
    int report_fd;
};

// An X error during the query ends the worker, which the parent reports; Xlib's default would
// print and exit just the same, but without saying which query failed.
int refuse_x_error(Display*, XErrorEvent*) {
    // _exit skips the exit handlers and stdio buffers that the fork copied from the parent, which
    // exit would run and flush a second time. Both parents test for the 3.
    _exit(3);
}

int pointer_worker(void* context) {
    const auto* query = static_cast<const PointerQuery*>(context);
    // Zeroed, so ok starts as failure and visible_pixels can be counted up from 0.
    PointerReport report{};
    XSetErrorHandler(refuse_x_error);
    Display* display = XOpenDisplay(query->display);
    int event_base = 0;
    int error_base = 0;
    int major = 2;
    int minor = 0;
    if (display == nullptr) {
        std::snprintf(report.error, sizeof report.error, "cannot connect to %s", query->display);
    } else if (!XFixesQueryExtension(display, &event_base, &error_base) ||
               XFixesQueryVersion(display, &major, &minor) == 0 || major < 1) {
        std::snprintf(report.error, sizeof report.error, "the X server has no XFixes 1 or later");
    } else {
        Window root_return = 0;
        Window child = 0;
        int window_x = 0;
        int window_y = 0;
        unsigned int buttons = 0;
        // Asked of the root window, so the root coordinates stored in the report are screen
        // positions. The child, window position and buttons are received only because the call
        // demands somewhere to put them.
        XQueryPointer(display, DefaultRootWindow(display), &root_return, &child, &report.state.x,
                      &report.state.y, &window_x, &window_y, &buttons);
        XFixesCursorImage* image = XFixesGetCursorImage(display);
        if (image == nullptr) {
            std::snprintf(report.error, sizeof report.error, "no current cursor image");
        } else {
            report.ok = 1;
            report.state.cursor_width = image->width;
            report.state.cursor_height = image->height;
            // Pixels are ARGB, one to an unsigned long; alpha 0 is fully transparent.
            const int pixels = image->width * image->height;
            for (int i = 0; i < pixels; ++i) {
                // Adds 1 for a pixel with any opacity: 0xFF000000 counts, 0x00FFFFFF does not. The
                // mask drops whatever lies above bit 31 where unsigned long has 64 bits.
                report.state.visible_pixels += (image->pixels[i] >> 24 & 0xFF) != 0;
            }
            XFree(image);
        }
    }
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    // The report is far smaller than PIPE_BUF, so it goes into the pipe whole and the parent needs
    // a single read. Exit code 0 means the report was delivered, even one that describes a
    // failure.
    return write(query->report_fd, &report, sizeof report) == sizeof report ? 0 : 1;
}

} // namespace

bool query_pointer(const XServer& server, Clock::time_point deadline, PointerState* state,
                   std::string* error) {
    int report_pipe[2];
    if (pipe2(report_pipe, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    PointerQuery query = {server.display.c_str(), report_pipe[1]};
    const pid_t pid = start_worker(pointer_worker, &query, error);
    // With the parent's write end closed, a worker that dies before reporting gives end of file at
    // once instead of using up the deadline.
    close(report_pipe[1]);
    if (pid < 0) {
        close(report_pipe[0]);
        return false;
    }
    PointerReport report{};
    ssize_t got = 0;
    if (wait_readable(report_pipe[0], deadline)) {
        got = read(report_pipe[0], &report, sizeof report);
    }
    close(report_pipe[0]);
    int status = 0;
    if (!wait_child(pid, deadline, &status)) {
        stop_child(pid, std::chrono::milliseconds(500));
        *error = "pointer query on " + server.display + ": no answer before its deadline";
        return false;
    }
    // A timeout, end of file, read error or partial report all land here, once the worker has
    // ended and its status can be named.
    if (got != sizeof report) {
        *error = "pointer query on " + server.display + ": ended with " + describe_status(status) +
                 (WIFEXITED(status) && WEXITSTATUS(status) == 3 ? " (an X error)" : "");
        return false;
    }
    if (report.ok == 0) {
        *error = "pointer query on " + server.display + ": " + report.error;
        return false;
    }
    *state = report.state;
    return true;
}

namespace {

// There is no report descriptor: the exit code says it all, 0 for a message sent, CLOSE_NO_WINDOW
// for no match, 1 for no connection and 3 for an X error.
struct CloseRequest {
    const char* display;
    const char* title;
};

constexpr int CLOSE_NO_WINDOW = 4; // the close worker's exit code when no window has the title

// The window with this title among the root's children and theirs, or 0.
Window window_titled(Display* display, Window parent, const char* title, int depth) {
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root_return, &parent_return, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    // The first match ends the search. A window's own title is tested before its children are
    // entered.
    for (unsigned int at = 0; at < count && found == 0; ++at) {
        char* name = nullptr;
        if (XFetchName(display, children[at], &name) != 0 && name != nullptr) {
            found = std::strcmp(name, title) == 0 ? children[at] : 0;
            XFree(name);
        }
        // The worker starts with depth 1, so the root's children are searched with 1 and theirs
        // with 0, where the descent stops. The second level finds a program's window that a window
        // manager has put inside a frame.
        if (found == 0 && depth > 0) {
            found = window_titled(display, children[at], title, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

int close_worker(void* context) {
    const auto* request = static_cast<const CloseRequest*>(context);
    XSetErrorHandler(refuse_x_error);
    Display* display = XOpenDisplay(request->display);
    if (display == nullptr) {
        return 1;
    }
    const Window window = window_titled(display, DefaultRootWindow(display), request->title, 1);
    if (window == 0) {
        XCloseDisplay(display);
        return CLOSE_NO_WINDOW;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 selects data.l, whose items are longs even where a long has 64 bits.
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &message);
    // Waits until the server has handled the message, so an error such as the window having just
    // vanished reaches refuse_x_error before the worker can exit with 0.
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

} // namespace

bool ask_window_to_close(const XServer& server, const std::string& title,
                         Clock::time_point deadline, bool* found, std::string* error) {
    CloseRequest request = {server.display.c_str(), title.c_str()};
    const pid_t pid = start_worker(close_worker, &request, error);
    if (pid < 0) {
        return false;
    }
    int status = 0;
    if (!wait_child(pid, deadline, &status)) {
        stop_child(pid, std::chrono::milliseconds(500));
        *error = "close request on " + server.display + ": no answer before its deadline";
        return false;
    }
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first. A
    // missing window is no failure: the call returns true with *found false.
    if (!WIFEXITED(status) ||
        (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != CLOSE_NO_WINDOW)) {
        *error = "close request on " + server.display + ": ended with " + describe_status(status) +
                 (WIFEXITED(status) && WEXITSTATUS(status) == 3 ? " (an X error)" : "");
        return false;
    }
    *found = WEXITSTATUS(status) == 0;
    return true;
}
