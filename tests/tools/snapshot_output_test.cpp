// mirn-snapshot -o over whatever the name leads to (each kind of tests/support/write_targets.h):
// the picture written through, or exit code 2 and one line naming the file and why; /dev/null and
// /dev/full, as an ordinary user, named so or through links named .png; a device or pipe named
// without an extension; a terminal, refused; and a standard output whose reader goes away
// (`| head -c 100`) or has gone before anything is written: exit code 2 and one line naming what
// could not be written, never an end by SIGPIPE without a word.
#include "tests/support/write_targets.h"
#include "tests/tools/snapshot_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>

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

// As an ordinary user, who can put no file in /dev: /dev/null, named itself or by a link named
// .png, takes the picture, and /dev/full is a failed write in one line. The devices stay as they
// were.
TEST(SnapshotOutputDevice, DevNullTakesThePictureAndDevFullIsAFailedWrite) {
    ASSERT_EQ(geteuid(), 0u) << "the tests run as root, to run the tool as an ordinary user";
    const struct {
        const char* device;
        int exit_code;
        const char* reason; // "" for none
        bool by_link;       // named by a link device.png, or itself
    } cases[] = {{"/dev/null", 0, "", true},
                 {"/dev/full", 2, "No space left on device", true},
                 {"/dev/null", 0, "", false},
                 {"/dev/full", 2, "No space left on device", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.by_link ? " by a link" : ""));
        ScratchFolder folder;
        ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
        const std::string link = c.by_link ? folder / "device.png" : c.device;
        if (c.by_link) {
            std::filesystem::create_symlink(c.device, link);
        }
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
        EXPECT_EQ(folder.entries(),
                  c.by_link ? std::set<std::string>{"device.png"} : std::set<std::string>{});
        struct stat status_of_device {};
        ASSERT_EQ(stat(c.device, &status_of_device), 0);
        EXPECT_TRUE(S_ISCHR(status_of_device.st_mode));
    }
}

// A name that says no kind but leads to a device or a pipe takes the kind standard output takes
// (PNG, or GIF for an animation); a regular file must still say what it holds.
TEST(SnapshotOutputWithoutAnExtension, ADeviceOrAPipeTakesWhatStandardOutputTakes) {
    const Arguments glide = {"--tick", "5", "--glide", "1,2", "--frames", "3"};
    ScratchFolder reference;
    Arguments to_file = glide;
    to_file.insert(to_file.end(), {"-o", "@/glide.gif"});
    ASSERT_EQ(run_snapshot(to_file, reference).exit_code, 0);
    const std::string gif = read_file(reference / "glide.gif");
    const struct {
        const char* name;
        bool animation;
        int kind; // 0: a device like /dev/null, 1: like /dev/full, 2: a pipe read, 3: a file
        int exit_code;
        const char* err; // after "mirn-snapshot: ", with @ for the target; "" for none
    } cases[] = {
        {"StillIntoADeviceThatTakesAll", false, 0, 0, ""},
        {"StillIntoAFullDevice", false, 1, 2, "cannot write @: No space left on device"},
        {"StillIntoAPipe", false, 2, 0, ""},
        {"AnimationIntoAPipe", true, 2, 0, ""},
        {"AnimationIntoADeviceThatTakesAll", true, 0, 0, ""},
        {"StillIntoARegularFile", false, 3, 2,
         "-o FILE for the view must end in .png or .ppm (or be - for PNG on standard output), got "
         "'@'"},
        {"AnimationIntoARegularFile", true, 3, 2,
         "-o FILE for --flight or --glide must end in .gif (or be - for GIF on standard output), "
         "got '@'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        TargetState state;
        const std::string target = c.kind == 0   ? make_device(folder, "out", 3, &state)
                                   : c.kind == 1 ? make_device(folder, "out", 7, &state)
                                   : c.kind == 2 ? make_pipe(folder, "out", true, &state)
                                                 : folder / "out";
        if (c.kind == 3) {
            write_file(target, EARLIER_BYTES);
        }
        ASSERT_EQ(state.problem, "");
        Arguments arguments = c.animation ? glide : VIEW;
        arguments.insert(arguments.end(), {"-o", target});
        ScratchFolder capture;
        const ToolRun run = run_program(MIRN_SNAPSHOT_PROGRAM, arguments, capture.path);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        std::string err = c.err[0] == '\0' ? "" : std::string("mirn-snapshot: ") + c.err + "\n";
        if (const std::size_t at = err.find('@'); at != std::string::npos) {
            err.replace(at, 1, target);
        }
        EXPECT_EQ(run.err, err);
        if (c.kind == 2) {
            std::string got;
            char buffer[65536];
            for (ssize_t count; (count = read(state.reader, buffer, sizeof buffer)) > 0;) {
                got.append(buffer, static_cast<std::size_t>(count));
            }
            EXPECT_TRUE(got == (c.animation ? gif : view_bytes()))
                << "the pipe got " << got.size() << " bytes";
            EXPECT_EQ(pipe_problem(folder, "out"), "");
        } else if (c.kind == 3) {
            EXPECT_EQ(read_file(target), EARLIER_BYTES);
            EXPECT_EQ(folder.entries(), std::set<std::string>{"out"});
        } else {
            EXPECT_EQ(device_problem(folder, "out", c.kind == 0 ? 3 : 7), "");
        }
    }
}

// A terminal shows no picture: image bytes meant for one (standard output, or a name that leads to
// one) are refused in one line before anything reaches it, still and animation alike.
TEST(SnapshotOntoATerminal, IsRefusedAndTheTerminalGetsNothing) {
    int terminal = -1;
    int program_side = -1;
    ASSERT_EQ(openpty(&terminal, &program_side, nullptr, nullptr, nullptr), 0)
        << std::strerror(errno);
    const std::string program_side_name = ttyname(program_side);
    const struct {
        Arguments arguments;
        std::string refusal;
    } cases[] = {
        {{"-o", "-"}, "cannot write PNG to standard output: it is a terminal"},
        {{"--glide", "1,1", "--frames", "2", "-o", "-"},
         "cannot write GIF to standard output: it is a terminal"},
        {{"-o", program_side_name}, "cannot write " + program_side_name + ": it is a terminal"},
        {{"--glide", "1,1", "--frames", "2", "-o", program_side_name},
         "cannot write " + program_side_name + ": it is a terminal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        ScratchFolder capture;
        const ToolRun run =
            run_program(MIRN_SNAPSHOT_PROGRAM, c.arguments, capture.path, program_side_name);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, "mirn-snapshot: " + c.refusal +
                               ", which shows no picture: send it to a file or a pipe\n");
    }
    close(program_side);
    ASSERT_EQ(fcntl(terminal, F_SETFL, O_NONBLOCK), 0);
    char byte = 0;
    EXPECT_LE(read(terminal, &byte, 1), 0) << "the terminal got bytes";
    close(terminal);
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
