// What a file name a user gives may lead to, made in a scratch folder, for the tests of the file
// writer and of every program that writes a named file: a regular file with a mode of its own, a
// link to a file, a link to nothing, a named pipe with a reader and one without, a device that
// takes everything and one that is always full (made with mknod, which needs root), and a file
// with a second hard link. Each kind says whether the write must succeed, or the reason of the
// one line that refuses it, and checks afterwards what the folder holds. Nothing here touches a
// file outside the scratch folder, so a writer that goes wrong can do no harm to the system.
#pragma once

#include "tests/support/test_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <string>

// What a kind keeps between making the target and checking it.
struct TargetState {
    int reader = -1;     // the pipe's read end, opened before the writer runs
    ino_t inode = 0;     // the regular file's before the write
    std::string problem; // set by make when the target could not be made

    TargetState() = default;
    TargetState(const TargetState&) = delete;
    TargetState& operator=(const TargetState&) = delete;
    ~TargetState() {
        if (reader >= 0) {
            close(reader);
        }
    }
};

inline constexpr const char* EARLIER_BYTES = "earlier bytes\n";
inline constexpr uid_t TARGET_OWNER = 1234; // a regular target's owner and group, not the writer's
inline constexpr gid_t TARGET_GROUP = 5678;

struct WriteTarget {
    const char* name;
    // Makes the target for the file name `file` in folder; returns the path to give the writer.
    std::string (*make)(const ScratchFolder& folder, const std::string& file, TargetState* state);
    const char* refusal; // "" when written; else the reason after "cannot write PATH: "
    bool refused_at_end; // the refusal comes once the bytes are written, not at the start
    // After the run: the first thing that is not as it must be, or "" (bytes: what was written).
    std::string (*check)(const ScratchFolder& folder, const std::string& file,
                         const TargetState& state, const std::string& bytes);
};

inline void PrintTo(const WriteTarget& kind, std::ostream* os) {
    *os << kind.name;
}

// The names in the folder at path, when they are not exactly names.
inline std::string entries_problem(const std::string& path, const std::set<std::string>& names) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        found.insert(entry.path().filename().string());
    }
    if (found == names) {
        return "";
    }
    std::string listed;
    for (const std::string& name : found) {
        listed += " '" + name + "'";
    }
    return path + " holds" + listed;
}

inline std::string entries_problem(const ScratchFolder& folder,
                                   const std::set<std::string>& names) {
    return entries_problem(folder.path, names);
}

// A file of mode and owner made by the test.
inline bool make_owned_file(const std::string& path, mode_t mode, TargetState* state) {
    write_file(path, EARLIER_BYTES);
    struct stat status {};
    if (chown(path.c_str(), TARGET_OWNER, TARGET_GROUP) != 0 || chmod(path.c_str(), mode) != 0 ||
        stat(path.c_str(), &status) != 0) {
        state->problem = "cannot give " + path +
                         " its owner and mode (the tests run as root): " + std::strerror(errno);
        return false;
    }
    state->inode = status.st_ino;
    return true;
}

// The regular file at path: bytes, mode, owner and group, and a new inode (replaced, not
// rewritten) when inode is not 0.
inline std::string regular_problem(const std::string& path, const std::string& bytes, mode_t mode,
                                   bool owned, ino_t inode) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return path + " is no regular file";
    }
    if (read_file(path) != bytes) {
        return path + " does not hold the bytes written";
    }
    if ((status.st_mode & 07777) != mode) {
        char modes[32];
        std::snprintf(modes, sizeof modes, "%04o, not %04o", status.st_mode & 07777U, mode);
        return path + " has mode " + modes;
    }
    if (owned && (status.st_uid != TARGET_OWNER || status.st_gid != TARGET_GROUP)) {
        return path + " lost its owner or group";
    }
    if (inode != 0 && status.st_ino == inode) {
        return path + " was written in place, not replaced";
    }
    return "";
}

inline std::string link_problem(const std::string& path, const std::string& text) {
    std::string found(256, '\0');
    const ssize_t length = readlink(path.c_str(), found.data(), found.size());
    if (length < 0 || found.substr(0, static_cast<std::size_t>(length)) != text) {
        return path + " is no longer the link to " + text;
    }
    return "";
}

inline std::string make_device(const ScratchFolder& folder, const std::string& file, unsigned minor,
                               TargetState* state) {
    const std::string path = folder / file;
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        state->problem = "cannot make the device " + path + " with mknod (" + std::strerror(errno) +
                         "): the tests must run as root (CAP_MKNOD)";
    }
    return path;
}

inline std::string device_problem(const ScratchFolder& folder, const std::string& file,
                                  unsigned minor) {
    struct stat status {};
    const std::string path = folder / file;
    if (lstat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode) ||
        status.st_rdev != makedev(1, minor)) {
        return path + " is no longer the device";
    }
    return entries_problem(folder, {file});
}

inline std::string make_pipe(const ScratchFolder& folder, const std::string& file, bool read,
                             TargetState* state) {
    const std::string path = folder / file;
    if (mkfifo(path.c_str(), 0644) != 0) {
        state->problem = "cannot make the pipe " + path + ": " + std::strerror(errno);
    } else if (read) {
        // Opened without waiting (a pipe's read end needs no writer), so the writer finds a reader.
        state->reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (state->reader < 0) {
            state->problem = "cannot open the pipe " + path + ": " + std::strerror(errno);
        }
    }
    return path;
}

inline std::string pipe_problem(const ScratchFolder& folder, const std::string& file) {
    struct stat status {};
    const std::string path = folder / file;
    if (lstat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
        return path + " is no longer the pipe";
    }
    return entries_problem(folder, {file});
}

// The kinds, each a row of the writer's and the programs' tables.
inline const WriteTarget WRITE_TARGETS[] = {
    {"RegularFileKeepsItsModeAndOwner",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         make_owned_file(folder / file, 0600, state);
         return folder / file;
     },
     "", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState& state,
        const std::string& bytes) {
         const std::string problem = regular_problem(folder / file, bytes, 0600, true, state.inode);
         return problem.empty() ? entries_problem(folder, {file}) : problem;
     }},
    {"LinkToAFileIsFollowed",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         std::filesystem::create_directory(folder / "real");
         make_owned_file(folder / ("real/" + file), 0640, state);
         std::filesystem::create_symlink("real/" + file, folder / file);
         return folder / file;
     },
     "", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState& state,
        const std::string& bytes) {
         std::string problem = link_problem(folder / file, "real/" + file);
         problem = problem.empty()
                       ? regular_problem(folder / ("real/" + file), bytes, 0640, true, state.inode)
                       : problem;
         // Nothing left beside the link, nor beside the file it names.
         problem = problem.empty() ? entries_problem(folder, {file, "real"}) : problem;
         return problem.empty() ? entries_problem(folder / "real", {file}) : problem;
     }},
    {"LinkToNothingCreatesTheFileItNames",
     [](const ScratchFolder& folder, const std::string& file, TargetState*) {
         std::filesystem::create_directory(folder / "real");
         std::filesystem::create_symlink("real/" + file, folder / file);
         return folder / file;
     },
     "", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string& bytes) {
         const mode_t mask = umask(0);
         umask(mask);
         std::string problem = link_problem(folder / file, "real/" + file);
         problem = problem.empty() ? regular_problem(folder / ("real/" + file), bytes,
                                                     static_cast<mode_t>(0666 & ~mask), false, 0)
                                   : problem;
         problem = problem.empty() ? entries_problem(folder, {file, "real"}) : problem;
         return problem.empty() ? entries_problem(folder / "real", {file}) : problem;
     }},
    {"PipeWithAReaderIsWrittenThrough",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         return make_pipe(folder, file, true, state);
     },
     "", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState& state,
        const std::string& bytes) {
         std::string got;
         char buffer[65536];
         for (ssize_t count; (count = read(state.reader, buffer, sizeof buffer)) > 0;) {
             got.append(buffer, static_cast<std::size_t>(count));
         }
         const std::string problem = pipe_problem(folder, file);
         return !problem.empty() ? problem
                : got != bytes   ? "the pipe's reader got " + std::to_string(got.size()) +
                                     " bytes, not the " + std::to_string(bytes.size()) + " written"
                               : "";
     }},
    {"PipeWithoutAReaderIsRefused",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         return make_pipe(folder, file, false, state);
     },
     "no program is reading this pipe", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string&) { return pipe_problem(folder, file); }},
    {"DeviceThatTakesEverythingStaysADevice",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         return make_device(folder, file, 3, state); // as /dev/null
     },
     "", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string&) { return device_problem(folder, file, 3); }},
    {"DeviceThatIsAlwaysFullIsAFailedWrite",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         return make_device(folder, file, 7, state); // as /dev/full
     },
     "No space left on device", true,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string&) { return device_problem(folder, file, 7); }},
    {"FileWithAnotherHardLinkIsRefused",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         if (make_owned_file(folder / file, 0644, state) &&
             link((folder / file).c_str(), (folder / "other name").c_str()) != 0) {
             state->problem = std::string("cannot make the hard link: ") + std::strerror(errno);
         }
         return folder / file;
     },
     "it has other hard links, which replacing it would break", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState& state,
        const std::string&) {
         struct stat one {};
         struct stat other {};
         if (stat((folder / file).c_str(), &one) != 0 ||
             stat((folder / "other name").c_str(), &other) != 0 || one.st_ino != state.inode ||
             other.st_ino != state.inode || one.st_nlink != 2 ||
             read_file(folder / file) != EARLIER_BYTES) {
             return std::string("the two names no longer share the earlier file");
         }
         return entries_problem(folder, {file, "other name"});
     }},
};
