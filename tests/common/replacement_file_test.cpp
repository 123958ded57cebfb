// Files replaced whole: a replacement committed puts exactly its bytes in place, one abandoned
// leaves the target as it was, and neither leaves anything beside it. The temporary files
// remembered for the stop handler are forgotten again, so a program may write any number of files
// one after another, and CLEANUP_MAX_FILES at once.
#include "common/interrupt_cleanup.h"
#include "common/replacement_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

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

} // namespace
