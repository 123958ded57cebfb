// Xvfb, xwd and xdotool as child processes.
#include "tests/e2e/x_display.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Needs the display that start_xvfb stored: ":99" gives "DISPLAY=:99".
std::vector<std::string> display_environment(const XServer& server) {
    return {"DISPLAY=" + server.display};
}

} // namespace

bool start_xvfb(const std::string& log_path, Clock::time_point deadline, XServer* server,
                std::string* error) {
    int report[2]; // Xvfb writes its display number and a newline here once it is ready
    // Close-on-exec keeps both ends out of other programs this process starts; keep_fd below names
    // the one end Xvfb has to inherit.
    if (pipe2(report, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // -noreset: without it the server resets whenever its last client disconnects (an xwd, say),
    // and drops a client whose connection is half made at that moment.
    ChildCommand command;
    // The size here must change together with SCREEN_WIDTH and SCREEN_HEIGHT, or take_screenshot
    // rejects every dump.
    command.argv = {"Xvfb",      "-displayfd", std::to_string(report[1]),
                    "-screen",   "0",          "640x480x24",
                    "-nolisten", "tcp",        "-noreset"};
    command.log_path = log_path;
    command.keep_fd = report[1];
    const pid_t pid = start_child(command, error);
    // Xvfb must hold the only write end: with this copy open, an Xvfb that died early would give
    // no end of file, and the loop below would wait out the whole deadline.
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return false;
    }
    std::string text;
    // The number may arrive in pieces, so only the newline proves it complete: "9" and then "9\n"
    // is display 99, not 9.
    while (text.find('\n') == std::string::npos) {
        const bool ready = wait_readable(report[0], deadline);
        char buffer[32];
        // A missed deadline counts as zero bytes and shares the failure path with end of file;
        // ready then picks the message.
        const ssize_t got = ready ? read(report[0], buffer, sizeof buffer) : 0;
        if (got <= 0) {
            close(report[0]);
            // *server is still unset here, so the caller has no pid with which to stop the child.
            stop_child(pid, std::chrono::milliseconds(1000));
            *error = ready ? "Xvfb ended without reporting a display (see " + log_path + ")"
                           : "Xvfb reported no display before its deadline (see " + log_path + ")";
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(report[0]);
    server->pid = pid;
    server->display = std::string(":").append(text, 0, text.find('\n'));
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
    // Decoded into a local first, so a bad dump or a wrong size leaves *image as it was.
    RgbImage decoded;
    if (!read_xwd(reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size(), &decoded,
                  error)) {
        return false;
    }
    if (decoded.width != SCREEN_WIDTH || decoded.height != SCREEN_HEIGHT) {
        *error = "screenshot is " + std::to_string(decoded.width) + " x " +
                 std::to_string(decoded.height) + ", expected 640 x 480";
        return false;
    }
    *image = std::move(decoded);
    return true;
}

bool xdotool(const XServer& server, const std::vector<std::string>& args,
             Clock::time_point deadline, std::string* error) {
    ChildCommand command;
    command.argv = {"xdotool"};
    // Each element of args becomes one argument, so a move is {"mousemove", "10", "20"}, not a
    // single string.
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.environment = display_environment(server);
    command.output = ChildOutput::discard;
    return run_command(command, deadline, error);
}

bool pointer_position(const XServer& server, Clock::time_point deadline, int* x, int* y,
                      std::string* error) {
    ChildCommand command;
    command.argv = {"xdotool", "getmouselocation"};
    command.environment = display_environment(server);
    command.output = ChildOutput::discard;
    std::vector<char> output;
    if (!run_capture(command, deadline, &output, error)) {
        return false;
    }
    const std::string text(output.begin(), output.end());
    // Only the start of the output is matched: "x:320 y:240 screen:0" yields 320 and 240. On
    // failure *x may already be overwritten. The message quotes just the first line, to stay on
    // one line.
    if (std::sscanf(text.c_str(), "x:%d y:%d", x, y) != 2) {
        *error = "xdotool getmouselocation gave \"" + text.substr(0, text.find('\n')) + "\"";
        return false;
    }
    return true;
}
