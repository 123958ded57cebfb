// The real program's answers on a standard output that cannot take them: a full one, and a pipe
// whose reader has gone before anything is written. Each is a failed write, exit code 2 and one
// line saying why, never an end by SIGPIPE without a word.
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

struct AnswerRun {
    int standard_output;
    int error_output;
    const char* option;
};

int run_answer(void* context) {
    const auto* run = static_cast<const AnswerRun*>(context);
    std::signal(SIGPIPE, SIG_DFL); // as from a shell, whatever the test was started with
    dup2(run->standard_output, STDOUT_FILENO);
    dup2(run->error_output, STDERR_FILENO);
    char asan[] = "ASAN_OPTIONS=detect_leaks=0";
    char* environment[] = {asan, nullptr};
    const char* argv[] = {MIRN_PROGRAM, run->option, nullptr};
    execve(argv[0], const_cast<char* const*>(argv), environment);
    return 127;
}

TEST(StandardOutputThatTakesNothing, IsAFailedWriteInOneLine) {
    for (const bool full : {true, false}) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(option) + (full ? " into /dev/full" : " into a closed pipe"));
            ScratchFolder capture;
            int ends[2] = {-1, -1};
            if (full) {
                ends[1] = open("/dev/full", O_WRONLY);
            } else {
                ASSERT_EQ(pipe(ends), 0);
                close(ends[0]);
            }
            ASSERT_GE(ends[1], 0);
            const int log = open((capture / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(log, 0);
            AnswerRun run{ends[1], log, option};
            std::string error;
            const pid_t pid = start_worker(run_answer, &run, &error);
            close(ends[1]);
            close(log);
            ASSERT_GT(pid, 0) << error;
            int status = 0;
            ASSERT_TRUE(wait_child(pid, Clock::now() + TOOL_RUN_DEADLINE, &status));
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << describe_status(status);
            EXPECT_EQ(read_file(capture / "stderr"),
                      std::string("mirn: cannot write to standard output: ") +
                          std::strerror(full ? ENOSPC : EPIPE) + "\n");
        }
    }
}

} // namespace
