// The temporary files the stop handler removes: a path of the longest length remembered is taken
// whole and removed by a stop, one a character longer is refused; a program that ends through
// exit() removes what it still remembers, and a copy of it made by fork() removes nothing of its
// parent's. Each runs in a process of its own (a forked worker), which the test stops or lets end.
#include "common/interrupt_cleanup.h"
#include "common/replacement_file.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

constexpr auto DEADLINE = std::chrono::seconds(60);

// A folder inside base, made of as many folders as it takes, whose path is exactly length
// characters long.
std::string deep_folder(const std::string& base, std::size_t length) {
    std::string path = base;
    while (path.size() + 1 < length) {
        const std::size_t left = length - path.size() - 1; // after the '/'
        // Never leave a remainder too short for a name of its own (at least one character).
        const std::size_t step = left <= 200 ? left : left < 202 ? 100 : 200;
        path.push_back('/');
        path.append(step, 'd');
        if (mkdir(path.c_str(), 0755) != 0) {
            ADD_FAILURE() << "cannot make a folder of " << path.size() << " characters";
            return "";
        }
    }
    return path;
}

TEST(CleanupPathLength, TheLongestPathIsTakenAndOneCharacterMoreRefused) {
    const std::string longest(CLEANUP_MAX_PATH - 1, 'a');
    const int slot = remember_temporary(longest.c_str());
    EXPECT_GE(slot, 0);
    forget_temporary(slot);
    EXPECT_EQ(remember_temporary((longest + "a").c_str()), -1);
}

// The handler must remove exactly the file remembered: a copy cut short names another file.
struct LongWrite {
    std::string target;
    int ready = -1; // a byte is written here once the temporary file exists
};

int open_and_wait(void* context) {
    const auto* work = static_cast<const LongWrite*>(context);
    ReplacementFile file;
    std::string error;
    if (!open_replacement(work->target, &file, &error) ||
        file.temporary.size() != CLEANUP_MAX_PATH - 1 || write(work->ready, "r", 1) != 1) {
        return 1;
    }
    for (;;) {
        pause(); // until the test's SIGTERM
    }
}

TEST(CleanupPathLength, ATemporaryFileOfTheLongestPathIsRemovedByAStop) {
    ScratchFolder folder;
    // The temporary file is FOLDER/.NAME.XXXXXX: 9 characters more than the name's own.
    const std::string deep = deep_folder(folder.path, CLEANUP_MAX_PATH - 1 - 20);
    ASSERT_FALSE(deep.empty());
    LongWrite work;
    work.target = deep + "/" + std::string(CLEANUP_MAX_PATH - 1 - deep.size() - 9, 'n');
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    work.ready = ready[1];
    std::string error;
    const pid_t pid = start_worker(open_and_wait, &work, &error);
    close(ready[1]);
    ASSERT_GT(pid, 0) << error;
    const Clock::time_point deadline = Clock::now() + DEADLINE;
    char byte = 0;
    const bool began = wait_readable(ready[0], deadline) && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    int status = 0;
    if (!began) {
        wait_child(pid, deadline, &status);
        FAIL() << "no temporary file of " << CLEANUP_MAX_PATH - 1
               << " characters: " << describe_status(status);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep),
                            std::filesystem::directory_iterator()),
              1);
    kill(pid, SIGTERM);
    ASSERT_TRUE(wait_child(pid, deadline, &status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe_status(status);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep),
                            std::filesystem::directory_iterator()),
              0);

    // One character more is more than any path the system takes: refused, nothing made.
    const std::string longer = work.target + "n";
    ReplacementFile file;
    EXPECT_FALSE(open_replacement(longer, &file, &error));
    EXPECT_EQ(error, "cannot write " + longer + ": File name too long");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep),
                            std::filesystem::directory_iterator()),
              0);
}

// ---- Ends other than a signal -----------------------------------------------------------------

struct Folder {
    std::string path;
};

// Leaves a temporary file open and ends through exit(), as a library giving up would.
int open_and_exit(void* context) {
    ReplacementFile file;
    std::string error;
    if (!open_replacement(static_cast<const Folder*>(context)->path + "/out", &file, &error)) {
        return 1;
    }
    std::fputs("half", file.stream);
    std::exit(3);
}

// Forks a copy that ends through exit(); the temporary file must still be there afterwards.
int open_and_fork(void* context) {
    ReplacementFile file;
    std::string error;
    if (!open_replacement(static_cast<const Folder*>(context)->path + "/out", &file, &error)) {
        return 1;
    }
    const pid_t copy = fork();
    if (copy == 0) {
        std::exit(0);
    }
    int status = 0;
    if (copy < 0 || waitpid(copy, &status, 0) != copy) {
        return 2;
    }
    struct stat left {};
    const bool kept = stat(file.temporary.c_str(), &left) == 0;
    abandon_replacement(&file);
    return kept ? 0 : 4;
}

TEST(CleanupAtExit, AProgramEndingThroughExitRemovesItsTemporaryFile) {
    ScratchFolder folder;
    write_file(folder / "out", "earlier");
    Folder context{folder.path};
    std::string error;
    const pid_t pid = start_worker(open_and_exit, &context, &error);
    ASSERT_GT(pid, 0) << error;
    int status = 0;
    ASSERT_TRUE(wait_child(pid, Clock::now() + DEADLINE, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << describe_status(status);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"out"});
    EXPECT_EQ(read_file(folder / "out"), "earlier");
}

TEST(CleanupAtExit, ACopyMadeByForkRemovesNothingOfItsParents) {
    ScratchFolder folder;
    Folder context{folder.path};
    std::string error;
    const pid_t pid = start_worker(open_and_fork, &context, &error);
    ASSERT_GT(pid, 0) << error;
    int status = 0;
    ASSERT_TRUE(wait_child(pid, Clock::now() + DEADLINE, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
