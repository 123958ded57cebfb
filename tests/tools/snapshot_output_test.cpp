// mirn-snapshot -o over whatever the name leads to (each kind of tests/support/write_targets.h):
// the picture written through, or exit code 2 and one line naming the file and why; /dev/null and
// /dev/full, as an ordinary user, through links named .png; and a standard output whose reader
// goes away (`| head -c 100`) or has gone before anything is written: exit code 2 and one line
// naming what could not be written, never an end by SIGPIPE without a word.
#include "tests/support/write_targets.h"
#include "tests/tools/snapshot_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <csignal>

#include <string>

namespace {

const Arguments VIEW = {"--tick", "31337", "--camera", "2000,3000"};

// The picture the tool writes for VIEW into a plain new file.
std::string view_bytes() {
    ScratchFolder folder;
    Arguments arguments = VIEW;
    arguments.insert(arguments.end(), {"-o", "@/view.png"});
    const ToolRun run = run_snapshot(arguments, folder);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return read_file(folder / "view.png");
}

class SnapshotOutputTarget : public testing::TestWithParam<WriteTarget> {};

TEST_P(SnapshotOutputTarget, IsWrittenThroughOrRefusedInOneLine) {
    const WriteTarget& kind = GetParam();
    const std::string bytes = view_bytes();
    ASSERT_FALSE(bytes.empty());
    ScratchFolder folder;
    TargetState state;
    const std::string target = kind.make(folder, "out.png", &state);
    ASSERT_EQ(state.problem, "");
    ScratchFolder capture;
    Arguments arguments = VIEW;
    arguments.insert(arguments.end(), {"-o", target});
    const ToolRun run = run_program(MIRN_SNAPSHOT_PROGRAM, arguments, capture.path);
    if (kind.refusal[0] == '\0') {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, "mirn-snapshot: cannot write " + target + ": " + kind.refusal + "\n");
    }
    EXPECT_EQ(kind.check(folder, "out.png", state, bytes), "");
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotOutputTarget, testing::ValuesIn(WRITE_TARGETS),
                         [](const auto& info) { return std::string(info.param.name); });

// As an ordinary user, who can put no file in /dev: a link named .png to /dev/null takes the
// picture, one to /dev/full is a failed write in one line. The devices stay as they were.
TEST(SnapshotOutputDevice, DevNullTakesThePictureAndDevFullIsAFailedWrite) {
    ASSERT_EQ(geteuid(), 0u) << "the tests run as root, to run the tool as an ordinary user";
    const struct {
        const char* device;
        int exit_code;
        const char* reason; // "" for none
    } cases[] = {{"/dev/null", 0, ""}, {"/dev/full", 2, "No space left on device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        ScratchFolder folder;
        ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
        const std::string link = folder / "device.png";
        std::filesystem::create_symlink(c.device, link);
        ScratchFolder capture;
        ASSERT_EQ(chmod(capture.path.c_str(), 0777), 0);
        ChildCommand command;
        command.argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                        MIRN_SNAPSHOT_PROGRAM};
        command.argv.insert(command.argv.end(), VIEW.begin(), VIEW.end());
        command.argv.insert(command.argv.end(), {"-o", link});
        command.log_path = capture / "stderr";
        int status = 0;
        std::string error;
        ASSERT_TRUE(run_child(command, Clock::now() + TOOL_RUN_DEADLINE, &status, nullptr, &error))
            << error << " (setpriv is in util-linux)";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_code)
            << describe_status(status) << ", " << read_file(capture / "stderr");
        EXPECT_EQ(read_file(capture / "stderr"),
                  c.reason[0] == '\0'
                      ? std::string()
                      : "mirn-snapshot: cannot write " + link + ": " + c.reason + "\n");
        EXPECT_EQ(folder.entries(), std::set<std::string>{"device.png"});
        struct stat status_of_device {};
        ASSERT_EQ(stat(c.device, &status_of_device), 0);
        EXPECT_TRUE(S_ISCHR(status_of_device.st_mode));
    }
}

// ---- A standard output whose reader goes away --------------------------------------------------

struct ClosedReaderCase {
    const char* name;
    Arguments arguments;
    const char* what; // what could not be written
};

void PrintTo(const ClosedReaderCase& c, std::ostream* os) {
    *os << c.name;
}

// Far more than a pipe holds, so the reader is gone while the tool still writes.
const ClosedReaderCase closed_reader_cases[] = {
    {"Image", {"--sheet", "0,64", "-o", "-"}, "PNG"},
    {"Animation", {"--glide", "3,5", "--frames", "100", "-o", "-"}, "GIF"},
};

class SnapshotIntoHead : public testing::TestWithParam<ClosedReaderCase> {};

// As a user's shell runs it: `mirn-snapshot ... -o - | head -c 100`.
TEST_P(SnapshotIntoHead, IsAFailedWriteInOneLine) {
    const ClosedReaderCase& c = GetParam();
    ScratchFolder capture;
    ChildCommand command;
    command.argv = {"bash", "-c",
                    "\"$0\" \"$@\" | head -c 100 >/dev/null; exit \"${PIPESTATUS[0]}\"",
                    MIRN_SNAPSHOT_PROGRAM};
    command.argv.insert(command.argv.end(), c.arguments.begin(), c.arguments.end());
    command.log_path = capture / "stderr";
    int status = 0;
    std::string error;
    ASSERT_TRUE(run_child(command, Clock::now() + TOOL_RUN_DEADLINE, &status, nullptr, &error))
        << error;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << describe_status(status);
    EXPECT_EQ(read_file(capture / "stderr"), std::string("mirn-snapshot: cannot write ") + c.what +
                                                 " to standard output: Broken pipe\n");
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotIntoHead, testing::ValuesIn(closed_reader_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe whose reader is gone before the tool starts: even the shortest answer is a failed write.
struct ClosedRun {
    int pipe_end;     // the write end of a pipe whose read end is closed
    int error_output; // the log for standard error
    std::vector<const char*> argv;
};

int run_into_closed_pipe(void* context) {
    auto* run = static_cast<ClosedRun*>(context);
    std::signal(SIGPIPE, SIG_DFL); // as from a shell, whatever the test was started with
    dup2(run->pipe_end, STDOUT_FILENO);
    dup2(run->error_output, STDERR_FILENO);
    execv(run->argv[0], const_cast<char* const*>(run->argv.data()));
    return 127;
}

TEST(SnapshotIntoAClosedPipe, EveryAnswerIsAFailedWriteInOneLine) {
    const struct {
        Arguments arguments;
        const char* what;
    } cases[] = {{{"--version"}, "the version"},
                 {{"--help"}, "the usage text"},
                 {{"--palette", "-o", "-"}, "PNG"},
                 {{"--glide", "1,1", "--frames", "1", "-o", "-"}, "GIF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder capture;
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        const int log = open((capture / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(log, 0);
        ClosedRun run{ends[1], log, {MIRN_SNAPSHOT_PROGRAM}};
        for (const std::string& argument : c.arguments) {
            run.argv.push_back(argument.c_str());
        }
        run.argv.push_back(nullptr);
        std::string error;
        const pid_t pid = start_worker(run_into_closed_pipe, &run, &error);
        close(ends[1]);
        close(log);
        ASSERT_GT(pid, 0) << error;
        int status = 0;
        ASSERT_TRUE(wait_child(pid, Clock::now() + TOOL_RUN_DEADLINE, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << describe_status(status);
        EXPECT_EQ(read_file(capture / "stderr"), std::string("mirn-snapshot: cannot write ") +
                                                     c.what + " to standard output: Broken pipe\n");
    }
}

} // namespace
