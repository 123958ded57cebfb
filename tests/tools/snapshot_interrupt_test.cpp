// mirn-snapshot stopped while it writes: by each signal whose default action ends a program, sent
// to the real process once its temporary file has bytes in it, and by the file-size limit the
// kernel enforces. Each time the program ends as that signal ends a program, the earlier picture
// of the same name is left as it was and nothing else is left in the folder. A signal the program
// was started with ignored stays ignored.
#include "tests/tools/snapshot_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// A glide long enough (minutes) that it is always caught while writing.
const Arguments LONG_GLIDE = {"--tick",   "31337",  "--glide", "3,5",
                              "--frames", "100000", "-o",      "@/out.gif"};
const std::string EARLIER = "an earlier picture";

// True once a temporary file for out.gif exists in folder and holds at least one byte.
bool writing_has_begun(const ScratchFolder& folder) {
    for (const std::string& name : folder.entries()) {
        struct stat status {};
        if (name.rfind(".out.gif.", 0) == 0 && stat((folder / name).c_str(), &status) == 0 &&
            status.st_size > 0) {
            return true;
        }
    }
    return false;
}

struct StopCase {
    const char* name;
    int signal_number;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class SnapshotStopped : public testing::TestWithParam<StopCase> {};

TEST_P(SnapshotStopped, MidWriteLeavesTheEarlierPictureAndNothingElse) {
    const StopCase& c = GetParam();
    ScratchFolder folder;
    ScratchFolder capture;
    write_file(folder / "out.gif", EARLIER);
    ChildCommand command;
    command.argv = {MIRN_SNAPSHOT_PROGRAM};
    const Arguments arguments = resolve_arguments(LONG_GLIDE, folder);
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.output = ChildOutput::log;
    command.log_path = capture / "stderr";
    command.core_files = false; // SIGQUIT, SIGXCPU and SIGXFSZ would dump one
    std::string error;
    const pid_t pid = start_child(command, &error);
    ASSERT_GT(pid, 0) << error;
    const Clock::time_point deadline = Clock::now() + TOOL_RUN_DEADLINE;
    int status = 0;
    bool ended = false;
    while (!writing_has_begun(folder) && Clock::now() < deadline) {
        if (!child_running(pid, &status)) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a poll, under the deadline
    }
    ASSERT_FALSE(ended) << "ended before it was stopped: " << describe_status(status) << ", "
                        << read_file(capture / "stderr");
    ASSERT_TRUE(writing_has_begun(folder)) << "no temporary file with bytes in it";
    kill(pid, c.signal_number);
    if (!wait_child(pid, deadline, &status)) {
        stop_child(pid, std::chrono::milliseconds(500));
        FAIL() << c.name << " did not end it";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number)
        << describe_status(status) << ", " << read_file(capture / "stderr");
    EXPECT_EQ(folder.entries(), std::set<std::string>{"out.gif"});
    EXPECT_EQ(read_file(folder / "out.gif"), EARLIER);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnapshotStopped,
    testing::Values(StopCase{"Interrupt", SIGINT}, StopCase{"Terminate", SIGTERM},
                    StopCase{"HangUp", SIGHUP}, StopCase{"FileSizeLimit", SIGXFSZ},
                    StopCase{"Quit", SIGQUIT}, StopCase{"BrokenPipe", SIGPIPE},
                    StopCase{"Alarm", SIGALRM}, StopCase{"User1", SIGUSR1},
                    StopCase{"User2", SIGUSR2}, StopCase{"ProcessorTimeLimit", SIGXCPU},
                    StopCase{"VirtualTimer", SIGVTALRM}, StopCase{"ProfilingTimer", SIGPROF}),
    [](const auto& info) { return std::string(info.param.name); });

// Started with a signal ignored (as nohup starts a program with hang-ups ignored, and a shell a
// background job with SIGINT and SIGQUIT), the tool keeps ignoring it: that signal and then a
// SIGTERM end it by the SIGTERM (a signal not ignored would be taken first, as the lower-numbered
// one), still with nothing left behind.
class SnapshotStoppedAfterAnIgnoredSignal : public testing::TestWithParam<StopCase> {};

TEST_P(SnapshotStoppedAfterAnIgnoredSignal, EndsByTheNextSignal) {
    const StopCase& c = GetParam();
    ScratchFolder folder;
    ScratchFolder capture;
    ChildCommand command;
    command.argv = {"/bin/sh", "-c",
                    "trap '' " + std::to_string(c.signal_number) + " && exec \"$0\" \"$@\"",
                    MIRN_SNAPSHOT_PROGRAM};
    const Arguments arguments = resolve_arguments(LONG_GLIDE, folder);
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.output = ChildOutput::log;
    command.log_path = capture / "stderr";
    command.core_files = false;
    std::string error;
    const pid_t pid = start_child(command, &error);
    ASSERT_GT(pid, 0) << error;
    const Clock::time_point deadline = Clock::now() + TOOL_RUN_DEADLINE;
    int status = 0;
    while (!writing_has_begun(folder) && Clock::now() < deadline && child_running(pid, &status)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a poll, under the deadline
    }
    ASSERT_TRUE(writing_has_begun(folder)) << read_file(capture / "stderr");
    kill(pid, c.signal_number);
    kill(pid, SIGTERM);
    if (!wait_child(pid, deadline, &status)) {
        stop_child(pid, std::chrono::milliseconds(500));
        FAIL() << "SIGTERM did not end it";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << describe_status(status);
    EXPECT_TRUE(folder.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotStoppedAfterAnIgnoredSignal,
                         testing::Values(StopCase{"HangUp", SIGHUP}, StopCase{"Interrupt", SIGINT},
                                         StopCase{"Quit", SIGQUIT},
                                         StopCase{"BrokenPipe", SIGPIPE}),
                         [](const auto& info) { return std::string(info.param.name); });

// The kernel's own SIGXFSZ, when a write passes the limit `ulimit -f` set.
TEST(SnapshotFileSizeLimit, EndsByTheSignalLeavingTheEarlierPictureAndNothingElse) {
    ScratchFolder folder;
    ScratchFolder capture;
    write_file(folder / "out.gif", EARLIER);
    const StatusRun run = run_with_file_size_limit(
        MIRN_SNAPSHOT_PROGRAM, resolve_arguments(LONG_GLIDE, folder), 64, capture.path);
    ASSERT_TRUE(run.ended) << run.err;
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGXFSZ)
        << describe_status(run.status) << ", " << run.err;
    EXPECT_EQ(folder.entries(), std::set<std::string>{"out.gif"});
    EXPECT_EQ(read_file(folder / "out.gif"), EARLIER);
}

// A flight is checked whole before any byte is written: a fault on its last line is named even
// where no picture could be written (512 bytes are enough for the one line on standard error, far
// too few for a GIF).
TEST(SnapshotFileSizeLimit, ABadFlightIsNamedBeforeAnyByteIsWritten) {
    ScratchFolder folder;
    ScratchFolder capture;
    std::string flight = "mirn-flight 1\ntick 1\nscreen 640 480\nscale 1\n";
    for (int move = 0; move < 300; ++move) {
        flight += "move 3 -4 " + std::to_string(100 + move * 8) + "\n";
    }
    write_file(folder / "flight.txt", flight + "end soon\n");
    const StatusRun run = run_with_file_size_limit(
        MIRN_SNAPSHOT_PROGRAM,
        resolve_arguments({"--flight", "@/flight.txt", "-o", "@/out.gif"}, folder), 1,
        capture.path);
    ASSERT_TRUE(run.ended) << run.err;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2)
        << describe_status(run.status);
    EXPECT_EQ(run.err, "mirn-snapshot: " + folder / "flight.txt" +
                           ": line 305: expected 'move DX DY MS or end MS, DX and DY "
                           "-65535..65535, MS 0..4294967295', got 'end soon'\n");
    EXPECT_EQ(folder.entries(), std::set<std::string>{"flight.txt"});
}

} // namespace
