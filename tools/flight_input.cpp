// Flight input: a named file opened as it is, standard input taken as it is when it is a file and
// otherwise copied into an unnamed temporary file first.
#include "tools/flight_input.h"

#include "common/command_options.h"   // escaped
#include "common/interrupt_cleanup.h" // hold_stop_signals

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* STANDARD_INPUT = "standard input";
constexpr std::size_t COPY_BUFFER = 65536;

// name: as messages name it, escaped already.
std::string cannot_read(const std::string& name, const std::string& reason) {
    return "cannot read " + name + ": " + reason;
}

// A new file in the temporary folder, its name removed at once: open, it is only this process's.
int unnamed_temporary(std::string* error) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    pattern += "/.mirn-flight.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Made and unnamed as one step, so no stop can come between and leave it behind.
    sigset_t held;
    hold_stop_signals(&held);
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    const int code = errno;
    if (fd >= 0) {
        unlink(name.data());
    }
    release_stop_signals(held);
    if (fd < 0) {
        *error = cannot_read(STANDARD_INPUT, "no temporary file to keep it in, " + pattern + ": " +
                                                 std::strerror(code));
    }
    return fd;
}

// Copies all of standard input into fd.
bool copy_standard_input(int fd, std::string* error) {
    std::vector<char> buffer(COPY_BUFFER);
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            *error = cannot_read(STANDARD_INPUT, std::strerror(errno));
            return false;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put =
                write(fd, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                *error = cannot_read(STANDARD_INPUT, std::string("its temporary copy: ") +
                                                         std::strerror(put < 0 ? errno : ENOSPC));
                return false;
            }
            written += put;
        }
    }
}

bool open_standard_input(FlightInput* input, std::string* error) {
    input->name = STANDARD_INPUT;
    struct stat status {};
    if (fstat(STDIN_FILENO, &status) != 0) {
        *error = cannot_read(STANDARD_INPUT, std::strerror(errno));
        return false;
    }
    if (S_ISREG(status.st_mode)) {
        input->stream = stdin; // a file: read from its start, both times, as it is
        return rewind_flight_input(input, error);
    }
    const int fd = unnamed_temporary(error);
    if (fd < 0) {
        return false;
    }
    if (!copy_standard_input(fd, error) || lseek(fd, 0, SEEK_SET) != 0) {
        if (error->empty()) {
            *error = cannot_read(STANDARD_INPUT, std::strerror(errno));
        }
        close(fd);
        return false;
    }
    input->stream = fdopen(fd, "rb");
    if (input->stream == nullptr) {
        *error = cannot_read(STANDARD_INPUT, std::strerror(errno));
        close(fd);
        return false;
    }
    input->own = true;
    return true;
}

} // namespace

bool open_flight_input(const std::string& path, FlightInput* input, std::string* error) {
    *input = FlightInput{};
    if (path == FLIGHT_FROM_STANDARD_INPUT) {
        return open_standard_input(input, error);
    }
    input->name = escaped(path);
    input->stream = std::fopen(path.c_str(), "rb");
    if (input->stream == nullptr) {
        *error = cannot_read(input->name, std::strerror(errno));
        return false;
    }
    input->own = true;
    // The file is read twice, so it must be one that can be read again from its start.
    if (std::fseek(input->stream, 0, SEEK_SET) != 0) {
        *error =
            cannot_read(input->name, "it can be read only once, as from a pipe; a flight is read "
                                     "twice (checked whole, then drawn), so it must be a file, or "
                                     "- to take it from standard input");
        close_flight_input(input);
        return false;
    }
    return true;
}

bool rewind_flight_input(FlightInput* input, std::string* error) {
    if (std::fseek(input->stream, 0, SEEK_SET) != 0) {
        *error = cannot_read(input->name + " again", std::strerror(errno));
        return false;
    }
    std::clearerr(input->stream);
    return true;
}

void close_flight_input(FlightInput* input) {
    if (input->stream != nullptr && input->own) {
        std::fclose(input->stream);
    }
    input->stream = nullptr;
}
