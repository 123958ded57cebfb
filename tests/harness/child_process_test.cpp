// The harness's child processes: a tool that is not installed is a failure that names the Debian
// package to install, so that a test whose tool is missing says what to do.
#include "harness/child_process.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct MissingTool {
    const char* tool;
    const char* said; // what the error must end with
};

// With PATH naming only an empty folder, no tool can be found.
TEST(ChildProcess, AMissingToolNamesItsPackage) {
    ScratchFolder empty;
    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    const MissingTool cases[] = {
        {"Xvfb", "cannot run Xvfb: No such file or directory: install xvfb (scripts/deps.sh test)"},
        {"xwd", ": install x11-apps (scripts/deps.sh test)"},
        {"xlogo", ": install x11-apps (scripts/deps.sh test)"},
        {"xdotool", ": install xdotool (scripts/deps.sh test)"},
        {"wine", ": install wine (scripts/deps.sh test)"},
        {"wineboot", ": install wine (scripts/deps.sh test)"},
        {"wineserver", ": install wine (scripts/deps.sh test)"},
        // A tool of no known package says only that it cannot be run.
        {"mirn-no-such-tool", "cannot run mirn-no-such-tool: No such file or directory"},
    };
    ASSERT_EQ(setenv("PATH", empty.path.c_str(), 1), 0);
    for (const MissingTool& c : cases) {
        ChildCommand command;
        command.argv = {c.tool};
        command.output = ChildOutput::discard;
        std::string error;
        EXPECT_EQ(start_child(command, &error), -1) << c.tool;
        const std::string said = c.said;
        EXPECT_TRUE(error.size() >= said.size() &&
                    error.compare(error.size() - said.size(), said.size(), said) == 0)
            << c.tool << ": " << error;
    }
    ASSERT_EQ(setenv("PATH", saved.c_str(), 1), 0);
}

} // namespace
