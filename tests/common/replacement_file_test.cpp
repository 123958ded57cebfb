// Files replaced whole: a replacement committed puts exactly its bytes in place, one abandoned
// leaves the target as it was, and neither leaves anything beside it. The temporary files
// remembered for the stop handler are forgotten again, so a program may write any number of files
// one after another, and CLEANUP_MAX_FILES at once. Whatever the name leads to (each kind of
// tests/support/write_targets.h, and the few only the writer meets: sockets, loops and long
// chains of links, links into /proc, standard output, and what an ordinary user may not do) is
// written through or refused as its kind says.
#include "common/interrupt_cleanup.h"
#include "common/replacement_file.h"
#include "tests/support/test_files.h"
#include "tests/support/write_targets.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <vector>

namespace {

TEST(ReplacementFile, AnyNumberOneAfterAnotherEachCommittedOrAbandoned) {
    ScratchFolder folder;
    write_file(folder / "kept", "earlier");
    write_file(folder / "new", "");
    for (int round = 0; round < 3 * CLEANUP_MAX_FILES; ++round) {
        const bool commit = round % 2 == 0;
        const std::string target = folder / (commit ? "new" : "kept");
        const std::string text = "round " + std::to_string(round);
        ReplacementFile file;
        std::string error;
        ASSERT_TRUE(open_replacement(target, &file, &error)) << "round " << round << ": " << error;
        ASSERT_GE(std::fputs(text.c_str(), file.stream), 0);
        if (commit) {
            ASSERT_TRUE(commit_replacement(&file, &error)) << error;
            EXPECT_EQ(read_file(target), text);
        } else {
            abandon_replacement(&file);
            EXPECT_EQ(read_file(target), "earlier");
        }
        EXPECT_EQ(folder.entries(), (std::set<std::string>{"kept", "new"})) << "round " << round;
    }
}

TEST(ReplacementFile, AsManyAtOnceAsTheStopHandlerRemembers) {
    ScratchFolder folder;
    std::vector<ReplacementFile> files(CLEANUP_MAX_FILES);
    std::string error;
    for (int i = 0; i < CLEANUP_MAX_FILES; ++i) {
        ASSERT_TRUE(open_replacement(folder / std::to_string(i), &files[i], &error)) << error;
    }
    ReplacementFile one_more;
    EXPECT_FALSE(open_replacement(folder / "one more", &one_more, &error));
    EXPECT_EQ(error,
              "cannot write " + folder / "one more" + ": too many files being written at once");
    EXPECT_EQ(folder.entries().size(), static_cast<std::size_t>(CLEANUP_MAX_FILES));
    abandon_replacement(&files[0]);
    ASSERT_TRUE(open_replacement(folder / "one more", &one_more, &error)) << error;
    ASSERT_TRUE(commit_replacement(&one_more, &error)) << error;
    for (int i = 1; i < CLEANUP_MAX_FILES; ++i) {
        abandon_replacement(&files[i]);
    }
    EXPECT_EQ(folder.entries(), std::set<std::string>{"one more"});
}

// ---- What the name leads to ---------------------------------------------------------------

const std::string NEW_BYTES = "new bytes\n";

// What one write through the writer gave: refused at the start, at the end, or written.
struct WriteOutcome {
    bool opened = false;
    bool committed = false;
    std::string error;
};

WriteOutcome write_through(const std::string& target) {
    WriteOutcome outcome;
    ReplacementFile file;
    outcome.opened = open_replacement(target, &file, &outcome.error);
    if (outcome.opened) {
        std::fputs(NEW_BYTES.c_str(), file.stream);
        outcome.committed = commit_replacement(&file, &outcome.error);
    }
    return outcome;
}

// The outcome a kind must give: its refusal, at the start or at the end, or the bytes written.
void expect_outcome(const WriteOutcome& outcome, const std::string& target, const char* refusal,
                    bool refused_at_end) {
    const bool refused = refusal[0] != '\0';
    EXPECT_EQ(outcome.opened, !refused || refused_at_end) << outcome.error;
    EXPECT_EQ(outcome.committed, !refused) << outcome.error;
    EXPECT_EQ(outcome.error, refused ? "cannot write " + target + ": " + refusal : "");
}

// Each write runs in a process of its own, which must end by itself within its deadline (a writer
// that waited for a pipe's reader would not): as root, as an ordinary user, or with another
// standard output.

constexpr uid_t NOBODY = 65534;

struct WorkerWrite {
    std::string target;
    bool as_nobody = false;
    int standard_output = -1; // becomes the worker's standard output when >= 0
    int report = -1;          // the outcome is written here: opened, committed, error
};

int write_in_worker(void* context) {
    const auto* work = static_cast<const WorkerWrite*>(context);
    if (work->standard_output >= 0 && dup2(work->standard_output, STDOUT_FILENO) < 0) {
        return 100;
    }
    // Dumpable again once the user has changed, so /proc/self/fd stays the process's own.
    if (work->as_nobody &&
        (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
         setresuid(NOBODY, NOBODY, NOBODY) != 0 || prctl(PR_SET_DUMPABLE, 1) != 0)) {
        return 101;
    }
    const WriteOutcome outcome = write_through(work->target);
    const std::string text =
        std::string(outcome.opened ? "1" : "0") + (outcome.committed ? "1" : "0") + outcome.error;
    return write(work->report, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0
                                                                                              : 102;
}

// Runs the write in a forked worker; the worker must end by itself, with exit code 0.
WriteOutcome write_in_a_process(WorkerWrite work) {
    int report[2];
    EXPECT_EQ(pipe2(report, O_CLOEXEC), 0);
    work.report = report[1];
    std::string error;
    const pid_t pid = start_worker(write_in_worker, &work, &error);
    close(report[1]);
    EXPECT_GT(pid, 0) << error;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    std::string text;
    char buffer[512];
    while (wait_readable(report[0], deadline)) {
        const ssize_t got = read(report[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(report[0]);
    int status = 0;
    if (!wait_child(pid, deadline, &status)) {
        stop_child(pid, std::chrono::milliseconds(500));
        ADD_FAILURE() << "the write did not end";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
    WriteOutcome outcome;
    outcome.opened = text.size() >= 2 && text[0] == '1';
    outcome.committed = text.size() >= 2 && text[1] == '1';
    outcome.error = text.size() >= 2 ? text.substr(2) : "(no report)";
    return outcome;
}

class ReplacementTarget : public testing::TestWithParam<WriteTarget> {};

TEST_P(ReplacementTarget, IsWrittenThroughOrRefusedAsItsKindSays) {
    const WriteTarget& kind = GetParam();
    ScratchFolder folder;
    TargetState state;
    const std::string target = kind.make(folder, "out", &state);
    ASSERT_EQ(state.problem, "");
    expect_outcome(write_in_a_process(WorkerWrite{target}), target, kind.refusal,
                   kind.refused_at_end);
    EXPECT_EQ(kind.check(folder, "out", state, NEW_BYTES), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacementTarget, testing::ValuesIn(WRITE_TARGETS),
                         [](const auto& info) { return std::string(info.param.name); });

// A chain of count links, link0 -> link1 -> ... -> the file "end", each in a folder of its own
// and named relative to it, so each link's text is read from the link's folder.
std::string make_chain(const ScratchFolder& folder, int count) {
    for (int i = 0; i < count; ++i) {
        std::filesystem::create_directory(folder / std::to_string(i));
        const std::string next = i + 1 < count ? "../" + std::to_string(i + 1) + "/link" : "../end";
        std::filesystem::create_symlink(next, folder / (std::to_string(i) + "/link"));
    }
    write_file(folder / "end", EARLIER_BYTES);
    return folder / "0/link";
}

// Kinds only the writer meets, each with its own check.
const WriteTarget writer_targets[] = {
    {"SocketIsRefused",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = folder / file;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
             state->problem = std::string("cannot make the socket: ") + std::strerror(errno);
         }
         state->reader = fd;
         return path;
     },
     "a socket can be written only as standard output", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string&) {
         struct stat status {};
         return lstat((folder / file).c_str(), &status) == 0 && S_ISSOCK(status.st_mode)
                    ? entries_problem(folder, {file})
                    : "the socket is gone";
     }},
    {"FolderIsRefused",
     [](const ScratchFolder& folder, const std::string& file, TargetState*) {
         std::filesystem::create_directory(folder / file);
         return folder / file;
     },
     "Is a directory", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string&) {
         return std::filesystem::is_directory(folder / file) ? entries_problem(folder / file, {})
                                                             : "the folder is gone";
     }},
    {"LinkLoopIsRefused",
     [](const ScratchFolder& folder, const std::string& file, TargetState*) {
         std::filesystem::create_symlink("other", folder / file);
         std::filesystem::create_symlink(file, folder / "other");
         return folder / file;
     },
     "Too many levels of symbolic links", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string&) {
         const std::string problem = link_problem(folder / file, "other");
         return problem.empty() ? entries_problem(folder, {file, "other"}) : problem;
     }},
    // The kernel follows at most 40 links in a row; the writer follows as many.
    {"FortyLinksInARowAreFollowed",
     [](const ScratchFolder& folder, const std::string&, TargetState*) {
         return make_chain(folder, 40);
     },
     "", false,
     [](const ScratchFolder& folder, const std::string&, const TargetState&,
        const std::string& bytes) {
         const mode_t mask = umask(0);
         umask(mask);
         std::string problem = link_problem(folder / "39/link", "../end");
         problem = problem.empty() ? regular_problem(folder / "end", bytes,
                                                     static_cast<mode_t>(0666 & ~mask), false, 0)
                                   : problem;
         return problem.empty() ? entries_problem(folder / "39", {"link"}) : problem;
     }},
    {"FortyOneLinksInARowAreRefused",
     [](const ScratchFolder& folder, const std::string&, TargetState*) {
         return make_chain(folder, 41);
     },
     "Too many levels of symbolic links", false,
     [](const ScratchFolder& folder, const std::string&, const TargetState&, const std::string&) {
         return read_file(folder / "end") == EARLIER_BYTES
                    ? entries_problem(folder / "40", {"link"})
                    : "the file at the end was written";
     }},
    // /proc/PID/fd/N names what the process has open; for a file it reads as the file's name.
    {"LinkIntoProcToAFileReplacesTheFile",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         write_file(folder / file, EARLIER_BYTES);
         state->reader = open((folder / file).c_str(), O_RDONLY | O_CLOEXEC);
         return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(state->reader);
     },
     "", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string& bytes) {
         const mode_t mask = umask(0);
         umask(mask);
         const std::string problem = regular_problem(folder / file, bytes, 0666 & ~mask, false, 0);
         return problem.empty() ? entries_problem(folder, {file}) : problem;
     }},
    // A removed file still open reads as "NAME (deleted)": there is no name to rename over.
    {"LinkIntoProcToARemovedFileIsRefused",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         write_file(folder / file, EARLIER_BYTES);
         state->reader = open((folder / file).c_str(), O_RDONLY | O_CLOEXEC);
         unlink((folder / file).c_str());
         return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(state->reader);
     },
     "the file it leads to has no name to replace", false,
     [](const ScratchFolder& folder, const std::string&, const TargetState&, const std::string&) {
         return entries_problem(folder, {});
     }},
};

class ReplacementTargetOfTheWriter : public testing::TestWithParam<WriteTarget> {};

TEST_P(ReplacementTargetOfTheWriter, IsWrittenThroughOrRefusedAsItsKindSays) {
    const WriteTarget& kind = GetParam();
    ScratchFolder folder;
    TargetState state;
    const std::string target = kind.make(folder, "out", &state);
    ASSERT_EQ(state.problem, "");
    expect_outcome(write_in_a_process(WorkerWrite{target}), target, kind.refusal,
                   kind.refused_at_end);
    EXPECT_EQ(kind.check(folder, "out", state, NEW_BYTES), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacementTargetOfTheWriter, testing::ValuesIn(writer_targets),
                         [](const auto& info) { return std::string(info.param.name); });

// /dev is no folder an ordinary user can put a file in: its null and full devices are written
// directly (as root a writer that renamed over them would replace the system's own). A regular
// file the user may write in a folder that takes no new file is refused, saying why; one whose
// owner the user cannot give back keeps its mode without the set-id bits.
const WriteTarget unprivileged_targets[] = {
    {"DevNullIsWrittenDirectly",
     [](const ScratchFolder&, const std::string&, TargetState*) {
         return std::string("/dev/null");
     },
     "", false,
     [](const ScratchFolder&, const std::string&, const TargetState&, const std::string&) {
         struct stat status {};
         return stat("/dev/null", &status) == 0 && S_ISCHR(status.st_mode) &&
                        status.st_rdev == makedev(1, 3)
                    ? std::string()
                    : std::string("/dev/null is no longer the device");
     }},
    {"DevFullIsAFailedWrite",
     [](const ScratchFolder&, const std::string&, TargetState*) {
         return std::string("/dev/full");
     },
     "No space left on device", true,
     [](const ScratchFolder&, const std::string&, const TargetState&, const std::string&) {
         struct stat status {};
         return stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode) &&
                        status.st_rdev == makedev(1, 7)
                    ? std::string()
                    : std::string("/dev/full is no longer the device");
     }},
    {"FileInAFolderThatTakesNoNewFileIsRefused",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         write_file(folder / file, EARLIER_BYTES);
         if (chmod(folder.path.c_str(), 0755) != 0 || chmod((folder / file).c_str(), 0666) != 0) {
             state->problem = std::string("cannot set the modes: ") + std::strerror(errno);
         }
         return folder / file;
     },
     "its folder takes no temporary file (Permission denied)", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState&,
        const std::string&) {
         return read_file(folder / file) == EARLIER_BYTES ? entries_problem(folder, {file})
                                                          : "the file was written";
     }},
    {"OwnerThatCannotBeGivenBackLeavesTheModeWithoutSetIdBits",
     [](const ScratchFolder& folder, const std::string& file, TargetState* state) {
         make_owned_file(folder / file, 02646, state);
         if (chmod(folder.path.c_str(), 0777) != 0) {
             state->problem = std::string("cannot set the folder's mode: ") + std::strerror(errno);
         }
         return folder / file;
     },
     "", false,
     [](const ScratchFolder& folder, const std::string& file, const TargetState& state,
        const std::string& bytes) {
         const std::string path = folder / file;
         struct stat status {};
         const std::string problem = regular_problem(path, bytes, 0646, false, state.inode);
         return !problem.empty() ? problem
                : stat(path.c_str(), &status) != 0 || status.st_uid != NOBODY
                    ? path + " is not the writer's"
                    : entries_problem(folder, {file});
     }},
};

class ReplacementTargetOfAnOrdinaryUser : public testing::TestWithParam<WriteTarget> {};

TEST_P(ReplacementTargetOfAnOrdinaryUser, IsWrittenThroughOrRefusedAsItsKindSays) {
    const WriteTarget& kind = GetParam();
    ASSERT_EQ(geteuid(), 0u) << "the tests run as root, to write as an ordinary user (uid 65534)";
    ScratchFolder folder;
    TargetState state;
    const std::string target = kind.make(folder, "out", &state);
    ASSERT_EQ(state.problem, "");
    WorkerWrite work;
    work.target = target;
    work.as_nobody = true;
    expect_outcome(write_in_a_process(work), target, kind.refusal, kind.refused_at_end);
    EXPECT_EQ(kind.check(folder, "out", state, NEW_BYTES), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacementTargetOfAnOrdinaryUser,
                         testing::ValuesIn(unprivileged_targets),
                         [](const auto& info) { return std::string(info.param.name); });

// /dev/stdout names the program's own standard output, whatever it is: a pipe, or a socket, which
// no other name could open; it is written directly. A pipe whose reader has gone is a failed
// write, named in one line; the process goes on (no end by SIGPIPE). Written as an ordinary user,
// so that a writer that renamed over /dev/stdout could not.
TEST(ReplacementStandardOutput, IsWrittenDirectlyWhateverItIs) {
    for (const bool socket_pair : {false, true}) {
        SCOPED_TRACE(socket_pair ? "socket" : "pipe");
        int ends[2];
        ASSERT_EQ(socket_pair ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends)
                              : pipe2(ends, O_CLOEXEC),
                  0);
        const int read_end = socket_pair ? ends[1] : ends[0];
        const int write_end = socket_pair ? ends[0] : ends[1];
        WorkerWrite work;
        work.target = "/dev/stdout";
        work.as_nobody = true;
        work.standard_output = write_end;
        expect_outcome(write_in_a_process(work), work.target, "", false);
        close(write_end);
        std::string got;
        char buffer[512];
        for (ssize_t count; (count = read(read_end, buffer, sizeof buffer)) > 0;) {
            got.append(buffer, static_cast<std::size_t>(count));
        }
        close(read_end);
        EXPECT_EQ(got, NEW_BYTES);
    }
}

TEST(ReplacementStandardOutput, APipeWhoseReaderHasGoneIsAFailedWrite) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    WorkerWrite work;
    work.target = "/dev/stdout";
    work.as_nobody = true;
    work.standard_output = ends[1];
    expect_outcome(write_in_a_process(work), work.target, "Broken pipe", true);
    close(ends[1]);
}

} // namespace
