// mirn-snapshot --flight F --at MS: the one view on the screen MS milliseconds into the flight,
// as a still, for instants on both sides of each move and at both ends of the flight; past its end
// it is refused naming the flight's length. And --flight -: the flight from standard input, a pipe
// or a file, makes the very pictures the file does, and whatever ends the tool nothing is left
// where it kept the copy of a pipe.
#include "tests/tools/snapshot_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

const std::string FLIGHT = "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\nmove 10 -5 1004\n"
                           "move -3 7 1016\nmove 0 1 1016\nend 3333\n";
const std::string FLIGHT_WITH_CAMERA = "mirn-flight 1\ntick 77\nscreen 640 480\nscale 1\n"
                                       "camera 65535 0\nmove 1 -1 0\nmove 4 0 50\nend 50\n";

struct StillCase {
    const char* name;
    const std::string* flight;
    Arguments arguments; // after --flight @/flight.txt
    const char* output;  // in the scratch folder
    Viewpoint view;      // the view the still must be
    int scale;
};

void PrintTo(const StillCase& c, std::ostream* os) {
    *os << c.name;
}

const StillCase still_cases[] = {
    {"AtTheStart", &FLIGHT, {"--at", "0"}, "still.png", {4660, 1000, 1000}, 1},
    {"JustBeforeAMove", &FLIGHT, {"--at", "1003"}, "still.png", {4660, 1000, 1000}, 1},
    {"AtAMove", &FLIGHT, {"--at", "1004"}, "still.png", {4660, 1010, 1005}, 1},
    {"JustBeforeTwoMovesAtOnce", &FLIGHT, {"--at", "1015"}, "still.ppm", {4660, 1010, 1005}, 1},
    // Two moves at the same instant: both are behind the view shown then.
    {"AtTwoMovesAtOnce", &FLIGHT, {"--at", "0x3f8"}, "still.png", {4660, 1007, 997}, 1},
    {"AtTheEnd", &FLIGHT, {"--at", "3333"}, "still.png", {4660, 1007, 997}, 1},
    {"Enlarged", &FLIGHT, {"--at", "2000", "--scale", "3"}, "still.png", {4660, 1007, 997}, 3},
    // From the camera the file names; a move at 0 ms is made before the first instant.
    {"FromItsCameraAtTheStart", &FLIGHT_WITH_CAMERA, {"--at", "0"}, "s.png", {77, 0, 1}, 1},
    {"FromItsCameraAtTheEnd", &FLIGHT_WITH_CAMERA, {"--at", "50"}, "s.png", {77, 4, 1}, 1},
};

class SnapshotFlightStill : public testing::TestWithParam<StillCase> {};

TEST_P(SnapshotFlightStill, IsTheViewOnTheScreenThen) {
    const StillCase& c = GetParam();
    ScratchFolder folder;
    write_file(folder / "flight.txt", *c.flight);
    Arguments arguments = {"--flight", "@/flight.txt"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"-o", std::string("@/") + c.output});
    const ToolRun run = run_snapshot(arguments, folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string bytes = read_file(folder / c.output);
    DecodedImage still;
    ASSERT_TRUE(bytes.rfind("P6\n", 0) == 0 ? decode_pnm(bytes, &still)
                                            : decode_png(bytes, &still));
    const DecodedImage expected =
        enlarged(DecodedImage{FRAME_WIDTH, FRAME_HEIGHT, 3, rendered_rgb(c.view)}, c.scale);
    EXPECT_EQ(still.width, expected.width);
    EXPECT_EQ(still.height, expected.height);
    EXPECT_TRUE(still.pixels == expected.pixels)
        << "not the view from " << c.view.x << "," << c.view.y;
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"flight.txt", c.output}));
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotFlightStill, testing::ValuesIn(still_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Past the flight's end there is nothing on the screen to show: refused once the whole file has
// been read, naming what the flight allows; a fault of the file itself is named first.
TEST(SnapshotFlightStill, PastTheEndIsRefusedNamingTheFlightsLength) {
    const struct {
        std::string flight;
        const char* at;
        std::string refusal; // after "mirn-snapshot: "
    } cases[] = {
        {FLIGHT, "3334", "--at must be 0..3333 for @/flight.txt, which ends at 3333 ms, got 3334"},
        {FLIGHT, "4294967295",
         "--at must be 0..3333 for @/flight.txt, which ends at 3333 ms, got 4294967295"},
        {"mirn-flight 1\ntick 1\nscreen 1 1\nscale 1\nend 0\n", "1",
         "--at must be 0..0 for @/flight.txt, which ends at 0 ms, got 1"},
        {"mirn-flight 1\ntick 1\nscreen 1 1\nscale 1\nmove 1 1 5\nend soon\n", "1",
         "@/flight.txt: line 6: expected 'move DX DY MS or end MS, DX and DY -65535..65535, MS "
         "0..4294967295', got 'end soon'"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        write_file(folder / "flight.txt", c.flight);
        const ToolRun run =
            run_snapshot({"--flight", "@/flight.txt", "--at", c.at, "-o", "@/still.png"}, folder);
        EXPECT_EQ(run.exit_code, 2);
        std::string refusal = c.refusal;
        refusal.replace(refusal.find("@/"), 2, folder.path + "/");
        EXPECT_EQ(run.err, "mirn-snapshot: " + refusal + "\n");
        EXPECT_EQ(folder.entries(), std::set<std::string>{"flight.txt"});
    }
}

// ---- The flight from standard input ----------------------------------------------------------

// Runs the tool under sh, its standard input as `redirect` says (a shell redirection or a pipe
// into it), with $TMPDIR at tmp.
ToolRun run_with_input(const std::string& feed, const Arguments& arguments,
                       const ScratchFolder& folder, const ScratchFolder& tmp) {
    ScratchFolder capture;
    ChildCommand command;
    command.argv = {"/bin/sh", "-c", feed + " \"$0\" \"$@\"", MIRN_SNAPSHOT_PROGRAM};
    const Arguments resolved = resolve_arguments(arguments, folder);
    command.argv.insert(command.argv.end(), resolved.begin(), resolved.end());
    command.environment = {"TMPDIR=" + tmp.path};
    command.log_path = capture / "stderr";
    command.directory = folder.path;
    ToolRun run;
    int status = 0;
    std::string error;
    if (run_child(command, Clock::now() + TOOL_RUN_DEADLINE, &status, nullptr, &error) &&
        WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    }
    run.err = read_file(command.log_path) + error;
    return run;
}

TEST(SnapshotFlightFromStandardInput, MakesThePicturesTheFileMakes) {
    ScratchFolder folder;
    write_file(folder / "flight.txt", FLIGHT);
    const ToolRun from_file =
        run_snapshot({"--flight", "@/flight.txt", "--fps", "0", "-o", "@/file.gif"}, folder);
    ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
    const ToolRun still =
        run_snapshot({"--flight", "@/flight.txt", "--at", "1016", "-o", "@/file.png"}, folder);
    ASSERT_EQ(still.exit_code, 0) << still.err;
    const struct {
        const char* name;
        const char* feed; // how standard input is given
    } feeds[] = {
        {"a pipe", "cat flight.txt | exec"},
        {"a file", "exec <flight.txt"},
    };
    for (const auto& feed : feeds) {
        SCOPED_TRACE(feed.name);
        ScratchFolder tmp;
        const ToolRun gif = run_with_input(
            feed.feed, {"--flight", "-", "--fps", "0", "-o", "@/in.gif"}, folder, tmp);
        ASSERT_EQ(gif.exit_code, 0) << gif.err;
        EXPECT_EQ(gif.err, "");
        EXPECT_TRUE(read_file(folder / "in.gif") == read_file(folder / "file.gif"));
        const ToolRun png = run_with_input(
            feed.feed, {"--flight", "-", "--at", "1016", "-o", "@/in.png"}, folder, tmp);
        ASSERT_EQ(png.exit_code, 0) << png.err;
        EXPECT_TRUE(read_file(folder / "in.png") == read_file(folder / "file.png"));
        EXPECT_TRUE(tmp.entries().empty());
    }
}

TEST(SnapshotFlightFromStandardInput, ItsFaultsNameStandardInput) {
    const struct {
        const char* feed;
        const char* refusal;
    } cases[] = {
        {"printf 'mirn-flight 1\\ntick 1\\nscreen 1 1\\nscale 1\\nend x\\n' | exec",
         "mirn-snapshot: standard input: line 5: expected 'move DX DY MS or end MS, DX and DY "
         "-65535..65535, MS 0..4294967295', got 'end x'\n"},
        {"exec </dev/null", "mirn-snapshot: standard input: line 1: the file ends here; expected "
                            "mirn-flight 1\n"},
        {"printf 'mirn-flight 1\\ntick 1\\nscreen 1 1\\nscale 1\\nend 5\\n' | exec",
         "mirn-snapshot: --at must be 0..5 for standard input, which ends at 5 ms, got 6\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feed);
        ScratchFolder folder;
        ScratchFolder tmp;
        const bool still = std::string(c.refusal).find("--at") != std::string::npos;
        const ToolRun run =
            still ? run_with_input(c.feed, {"--flight", "-", "--at", "6", "-o", "@/out.png"},
                                   folder, tmp)
                  : run_with_input(c.feed, {"--flight", "-", "-o", "@/out.gif"}, folder, tmp);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, c.refusal);
        EXPECT_TRUE(folder.entries().empty());
        EXPECT_TRUE(tmp.entries().empty());
    }
}

// Whether the process holds open a file of folder that has no name any more: its copy of a pipe.
bool holds_an_unnamed_file_in(pid_t pid, const std::string& folder) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* listing = opendir(fds.c_str());
    if (listing == nullptr) {
        return false;
    }
    bool found = false;
    for (dirent* entry; !found && (entry = readdir(listing)) != nullptr;) {
        char target[4096];
        const ssize_t length =
            readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        const std::string text(target, length > 0 ? static_cast<std::size_t>(length) : 0);
        found = text.rfind(folder + "/", 0) == 0 && text.size() > 10 &&
                text.compare(text.size() - 10, 10, " (deleted)") == 0;
    }
    closedir(listing);
    return found;
}

// Stopped while it copies a pipe that is still being written, by each kind of end a user gives
// (Ctrl-C, kill, a hang-up, Ctrl-\, a timer), the tool ends by the signal and leaves nothing in
// $TMPDIR: its copy never had a name there the user could see.
TEST(SnapshotFlightFromStandardInput, AStopWhileItIsReadLeavesNothing) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM}) {
        SCOPED_TRACE(signal_number);
        ScratchFolder folder;
        ScratchFolder tmp;
        const std::string pipe = folder / "feed";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Held open for writing (and reading, so this open does not wait), and never closed while
        // the tool runs: its copy waits for more.
        const int held = open(pipe.c_str(), O_RDWR);
        ASSERT_GE(held, 0);
        const std::string start = "mirn-flight 1\ntick 1\nscreen 640 480\nscale 1\nmove 1 1 5\n";
        ASSERT_EQ(write(held, start.data(), start.size()), static_cast<ssize_t>(start.size()));
        ChildCommand command;
        command.argv = {"/bin/sh", "-c", "exec \"$0\" --flight - -o out.gif <feed",
                        MIRN_SNAPSHOT_PROGRAM};
        command.environment = {"TMPDIR=" + tmp.path};
        command.directory = folder.path;
        command.log_path = folder / "stderr";
        command.core_files = false;
        std::string error;
        const pid_t pid = start_child(command, &error);
        ASSERT_GT(pid, 0) << error;
        const Clock::time_point deadline = Clock::now() + TOOL_RUN_DEADLINE;
        int status = 0;
        while (!holds_an_unnamed_file_in(pid, tmp.path) && Clock::now() < deadline &&
               child_running(pid, &status)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a poll, under the deadline
        }
        ASSERT_TRUE(holds_an_unnamed_file_in(pid, tmp.path)) << read_file(folder / "stderr");
        EXPECT_TRUE(tmp.entries().empty());
        kill(pid, signal_number);
        ASSERT_TRUE(wait_child(pid, deadline, &status));
        close(held);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
            << describe_status(status);
        EXPECT_TRUE(tmp.entries().empty());
        EXPECT_EQ(folder.entries(), (std::set<std::string>{"feed", "stderr"}));
    }
}

} // namespace
