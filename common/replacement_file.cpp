// The target's kind (stat, following links), then either a temporary file beside the regular file
// the links lead to, renamed over it at the end, or the target itself opened for writing. Each
// step's failure is reported with the system's reason, or with one of the reasons below.
#include "common/replacement_file.h"

#include "common/command_options.h"
#include "common/interrupt_cleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// The most links followed from one name, as the kernel allows in a path.
constexpr int MAX_LINK_HOPS = 40;

constexpr const char* HARD_LINKED = "it has other hard links, which replacing it would break";
constexpr const char* SOCKET = "a socket can be written only as standard output";
constexpr const char* NO_READER = "no program is reading this pipe";
constexpr const char* NAMELESS = "the file it leads to has no name to replace";
constexpr const char* CHANGED = "it changed while it was being opened";
constexpr const char* TOO_MANY = "too many files being written at once";

// The mode a newly created file gets: 0666 less the process's umask (mkstemp would give 0600).
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The name path leads to once every symbolic link on its last step is followed, each link's text
// read from the link's own folder as the kernel reads it; path itself when it is no link. False
// with *code set on a loop or an unreadable link.
bool follow_links(const std::string& path, std::string* final_path, int* code) {
    std::string current = path;
    for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
        struct stat status {};
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            *final_path = current;
            return true;
        }
        if (hop == MAX_LINK_HOPS) {
            break;
        }
        std::vector<char> text(PATH_MAX);
        const ssize_t length = readlink(current.c_str(), text.data(), text.size());
        if (length < 0 || static_cast<std::size_t>(length) == text.size()) {
            *code = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string next(text.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : folder_of(current) + next;
    }
    *code = ELOOP;
    return false;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The error for a step on the destination, naming it too when a link led there.
std::string destination_error(const ReplacementFile& file, int code, const char* fallback) {
    const std::string named = file.destination.empty() || file.destination == file.target
                                  ? file.target
                                  : file.target + " (a link to " + file.destination + ")";
    return replacement_error(named, code, fallback);
}

bool take_stream(ReplacementFile* file, int fd, std::string* error) {
    file->stream = fdopen(fd, "wb");
    if (file->stream == nullptr) {
        *error = replacement_error(file->target, errno, "");
        close(fd);
        return false;
    }
    return true;
}

// Opens the non-regular target (status from stat) itself.
bool open_directly(const std::string& target, const struct stat& status, ReplacementFile* file,
                   std::string* error) {
    struct stat standard_output {};
    int fd = -1;
    if (fstat(STDOUT_FILENO, &standard_output) == 0 && same_file(status, standard_output)) {
        fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else if (S_ISSOCK(status.st_mode)) {
        *error = replacement_error(target, 0, SOCKET);
        return false;
    } else {
        // A pipe opened without O_NONBLOCK would wait for a reader for ever.
        const int nonblocking = S_ISFIFO(status.st_mode) ? O_NONBLOCK : 0;
        fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | nonblocking);
        if (fd < 0 && errno == ENXIO && S_ISFIFO(status.st_mode)) {
            *error = replacement_error(target, 0, NO_READER);
            return false;
        }
        struct stat opened {};
        if (fd >= 0 && (fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode))) {
            close(fd); // written in place it would keep its old bytes past the new ones
            *error = replacement_error(target, 0, CHANGED);
            return false;
        }
        if (fd >= 0 && nonblocking != 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    if (fd < 0) {
        *error = replacement_error(target, errno, "");
        return false;
    }
    watch_stop_signals();
    return take_stream(file, fd, error);
}

// Creates the temporary file beside file->destination and remembers it for the stop handler.
bool open_temporary(ReplacementFile* file, bool target_exists, std::string* error) {
    const std::string& destination = file->destination;
    const std::string folder = folder_of(destination);
    const std::string pattern = folder + "." + destination.substr(folder.size()) + ".XXXXXX";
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
        // The file is there and may well be writable: what is refused is a new file beside it.
        const bool folder_refuses = code == EACCES || code == EPERM || code == EROFS;
        *error = target_exists && folder_refuses
                     ? destination_error(*file, 0,
                                         (std::string("its folder takes no temporary file (") +
                                          std::strerror(code) + ")")
                                             .c_str())
                     : destination_error(*file, code, "");
        return false;
    }
    if (slot < 0) {
        *error = replacement_error(file->target, 0, TOO_MANY);
        close(fd);
        unlink(temporary.data());
        return false;
    }
    file->temporary = temporary.data();
    file->cleanup_slot = slot;
    if (!take_stream(file, fd, error)) {
        unlink(temporary.data());
        forget_temporary(slot);
        file->temporary.clear();
        file->cleanup_slot = -1;
        return false;
    }
    return true;
}

} // namespace

std::string replacement_error(const std::string& target, int code, const char* fallback) {
    return "cannot write " + escaped(target) + ": " + (code != 0 ? std::strerror(code) : fallback);
}

bool written_directly(const std::string& target) {
    struct stat status {};
    return stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

bool open_replacement(const std::string& target, ReplacementFile* file, std::string* error) {
    *file = ReplacementFile{};
    file->target = target;
    struct stat status {};
    const bool exists = stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        *error = replacement_error(target, errno, "");
        return false;
    }
    if (exists && S_ISDIR(status.st_mode)) {
        *error = replacement_error(target, EISDIR, "");
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        return open_directly(target, status, file, error);
    }
    if (exists && status.st_nlink > 1) {
        *error = replacement_error(target, 0, HARD_LINKED);
        return false;
    }
    int code = 0;
    if (!follow_links(target, &file->destination, &code)) {
        *error = replacement_error(target, code, "");
        return false;
    }
    struct stat destination {};
    if (exists &&
        (lstat(file->destination.c_str(), &destination) != 0 || !same_file(status, destination))) {
        *error = replacement_error(target, 0, NAMELESS); // a link into /proc to a removed file
        return false;
    }
    file->mode = exists ? static_cast<mode_t>(status.st_mode & 07777) : new_file_mode();
    file->keep_owner = exists;
    file->owner = status.st_uid;
    file->group = status.st_gid;
    return open_temporary(file, exists, error);
}

bool commit_replacement(ReplacementFile* file, std::string* error) {
    if (file->stream == nullptr) {
        *error = replacement_error(file->target, 0, "nothing is being written");
        return false;
    }
    const int fd = fileno(file->stream);
    const bool direct = file->temporary.empty();
    errno = 0;
    // A write that failed earlier left its mark on the stream; its reason is the writer's to keep.
    bool ok = std::ferror(file->stream) == 0;
    int code = 0;
    if (ok && std::fflush(file->stream) != 0) {
        ok = false;
        code = errno;
    }
    if (ok && !direct) {
        mode_t mode = file->mode;
        // Where the owner cannot be given back, the group may; set-id bits only with both.
        if (file->keep_owner && fchown(fd, file->owner, file->group) != 0) {
            (void)!fchown(fd, static_cast<uid_t>(-1), file->group); // else the writer's group
            mode &= 0777;
        }
        if (fchmod(fd, mode) != 0) {
            ok = false;
            code = errno;
        }
    }
    // A device or pipe that cannot be synchronised says EINVAL: there is nothing to wait for.
    if (ok && fsync(fd) != 0 && !(direct && errno == EINVAL)) {
        ok = false;
        code = errno;
    }
    const bool closed = std::fclose(file->stream) == 0;
    file->stream = nullptr;
    if (ok && !closed) {
        ok = false;
        code = errno;
    }
    if (direct) {
        if (!ok) {
            *error = replacement_error(file->target, code, "write failed");
        }
        return ok;
    }
    // Renamed (or removed) and forgotten as one step: a stop just after the rename must not
    // remove whatever now has the temporary's name, nor one just before leave the file behind.
    sigset_t held;
    hold_stop_signals(&held);
    if (ok && std::rename(file->temporary.c_str(), file->destination.c_str()) != 0) {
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
        *error = destination_error(*file, code, "write failed");
    }
    return ok;
}

void abandon_replacement(ReplacementFile* file) {
    if (file->stream != nullptr) {
        std::fclose(file->stream);
        file->stream = nullptr;
        if (!file->temporary.empty()) {
            unlink(file->temporary.c_str());
            forget_temporary(file->cleanup_slot);
            file->cleanup_slot = -1;
        }
    }
}
