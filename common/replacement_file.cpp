// Temporary file, flush, sync, rename: each step's failure is reported with the system's reason.
#include "common/replacement_file.h"

#include "common/interrupt_cleanup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The mode a newly created file gets: 0666 less the process's umask (mkstemp would give 0600).
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

std::string replacement_error(const std::string& target, int code, const char* fallback) {
    return "cannot write " + target + ": " + (code != 0 ? std::strerror(code) : fallback);
}

bool open_replacement(const std::string& target, ReplacementFile* file, std::string* error) {
    *file = ReplacementFile{};
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        *error = replacement_error(target, EISDIR, "");
        return false;
    }
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    // Created and remembered as one step, so no stop can come between and leave it behind.
    sigset_t held;
    hold_stop_signals(&held);
    const int fd = mkstemp(temporary.data());
    const int code = errno;
    const int slot = fd >= 0 ? remember_temporary(temporary.data()) : -1;
    release_stop_signals(held);
    if (fd < 0) {
        *error = replacement_error(target, code, "");
        return false;
    }
    std::FILE* stream = slot >= 0 ? fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        *error = slot >= 0 ? replacement_error(target, errno, "")
                           : replacement_error(target, 0, "too many files being written at once");
        close(fd);
        unlink(temporary.data());
        forget_temporary(slot);
        return false;
    }
    file->stream = stream;
    file->target = target;
    file->temporary = temporary.data();
    file->cleanup_slot = slot;
    return true;
}

bool commit_replacement(ReplacementFile* file, std::string* error) {
    if (file->stream == nullptr) {
        *error = replacement_error(file->target, 0, "nothing is being written");
        return false;
    }
    errno = 0;
    // A write that failed earlier left its mark on the stream; its reason is the writer's to keep.
    bool ok = std::ferror(file->stream) == 0;
    int code = 0;
    if (ok &&
        (std::fflush(file->stream) != 0 || fchmod(fileno(file->stream), new_file_mode()) != 0 ||
         fsync(fileno(file->stream)) != 0)) {
        ok = false;
        code = errno;
    }
    const bool closed = std::fclose(file->stream) == 0;
    file->stream = nullptr;
    if (ok && !closed) {
        ok = false;
        code = errno;
    }
    // Renamed (or removed) and forgotten as one step: a stop just after the rename must not
    // remove whatever now has the temporary's name, nor one just before leave the file behind.
    sigset_t held;
    hold_stop_signals(&held);
    if (ok && std::rename(file->temporary.c_str(), file->target.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        unlink(file->temporary.c_str());
    }
    forget_temporary(file->cleanup_slot);
    file->cleanup_slot = -1;
    release_stop_signals(held);
    if (!ok) {
        *error = replacement_error(file->target, code, "write failed");
    }
    return ok;
}

void abandon_replacement(ReplacementFile* file) {
    if (file->stream != nullptr) {
        std::fclose(file->stream);
        file->stream = nullptr;
        unlink(file->temporary.c_str());
        forget_temporary(file->cleanup_slot);
        file->cleanup_slot = -1;
    }
}
