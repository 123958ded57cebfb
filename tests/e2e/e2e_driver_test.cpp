// The end-to-end driver's own promises, run as the real mirn-e2e: its output folder keeps
// everything that is not its own, whichever folder it is given, and a Windows program that was
// never built fails the run with the line that says how to build it.
#include "harness/child_process.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* BUILD_HINT = "build the Windows program first with `cmake --preset windows "
                                   "&& cmake --build --preset windows`, or run scripts/test.sh";

struct OutFolderCase {
    const char* name;
    const char* out;    // --out as given, relative to the working folder
    const char* run_in; // the working folder, inside the scratch folder ("" for itself)
};

void PrintTo(const OutFolderCase& c, std::ostream* out) {
    *out << c.name;
}

// What an earlier run and the user may have left; the driver's own files are its logs and its
// numbered screenshots.
const std::vector<std::string> own_files = {"xvfb.log",        "program.log",
                                            "wine.log",        "01-first-view.png",
                                            "20-expected.png", "105-move-99.png"};
const std::vector<std::string> other_files = {"notes.txt",       "7-one-digit.png",
                                              "program.log.old", "01-first-view.png.txt",
                                              "01first.png",     "12-.pngx"};

class E2eOutFolder : public testing::TestWithParam<OutFolderCase> {};

TEST_P(E2eOutFolder, RemovesOnlyItsOwnFiles) {
    const OutFolderCase& c = GetParam();
    ScratchFolder scratch;
    const std::string work = c.run_in[0] == '\0' ? scratch.path : scratch / c.run_in;
    std::filesystem::create_directories(work);
    const std::string out_dir = std::string(c.out) == "." ? work : work + "/" + c.out;
    std::filesystem::create_directories(out_dir + "/05-a-folder.png");
    write_file(out_dir + "/05-a-folder.png/inside.txt", "kept");
    for (const std::vector<std::string>* names : {&own_files, &other_files}) {
        for (const std::string& name : *names) {
            write_file(out_dir + "/" + name, "an earlier " + name);
        }
    }

    ChildCommand driver;
    driver.argv = {MIRN_E2E_PROGRAM, "--out", c.out, "--windows-exe",
                   scratch / "never-built/mirn.exe"};
    driver.directory = work;
    driver.output = ChildOutput::discard;
    int status = 0;
    std::vector<char> output;
    std::string error;
    ASSERT_TRUE(
        run_child(driver, Clock::now() + std::chrono::seconds(60), &status, &output, &error))
        << error;
    const std::string said(output.begin(), output.end());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_status(status);
    EXPECT_NE(said.find("never-built/mirn.exe does not exist: " + std::string(BUILD_HINT)),
              std::string::npos)
        << said;

    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir)) {
        left.insert(entry.path().filename().string());
    }
    std::set<std::string> expected(other_files.begin(), other_files.end());
    expected.insert("05-a-folder.png");
    if (std::string(c.out) != ".") {
        EXPECT_EQ(left, expected);
    } else {
        for (const std::string& name : expected) {
            EXPECT_EQ(left.count(name), 1u) << name << " was removed";
        }
        for (const std::string& name : own_files) {
            EXPECT_EQ(left.count(name), 0u) << name << " was kept";
        }
    }
    for (const std::string& name : other_files) {
        EXPECT_EQ(read_file(out_dir + "/" + name), "an earlier " + name);
    }
    EXPECT_EQ(read_file(out_dir + "/05-a-folder.png/inside.txt"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, E2eOutFolder,
    testing::Values(OutFolderCase{"NamedFolder", "results", ""},
                    // The folder the driver runs in: everything of the user's stays.
                    OutFolderCase{"CurrentFolder", ".", "somewhere"},
                    OutFolderCase{"NestedFolder", "a/b/c", ""}),
    [](const testing::TestParamInfo<OutFolderCase>& info) { return std::string(info.param.name); });

} // namespace
