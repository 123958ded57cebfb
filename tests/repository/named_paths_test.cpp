// Every repository path that the repository's own words name exists (named_paths.h says which
// words count and which text is read): first the reading itself, case by case, then a small tree
// with paths named that exist and that do not, then the source tree.
#include "tests/repository/named_paths.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stands for the root's listing in the text and word cases. build, share and web are not in it, so
// cases naming paths under those expect nothing.
const std::vector<std::string> TOP_FOLDERS = {"tests", "tools", "docs", "fuzz", "render", ".ci"};

// "path@line" for each named path, in order.
std::vector<std::string> found(TextKind kind, const std::string& text) {
    std::vector<std::string> shown;
    // Goes through both steps as missing_named_paths does, so the line numbers also show that
    // readable_text leaves line ends in place.
    for (const NamedPath& named : named_paths(readable_text(kind, text), TOP_FOLDERS)) {
        shown.push_back(named.path + "@" + std::to_string(named.line));
    }
    return shown;
}

struct ReadCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of letters,
    // digits and underscores.
    const char* name;
    TextKind kind;
    std::string text;
    std::vector<std::string> expected;
};

// GoogleTest finds this through the type's namespace, so it must stay beside ReadCase. Without it
// a failure would show the struct as raw bytes.
void PrintTo(const ReadCase& read_case, std::ostream* out) {
    *out << read_case.name;
}

// Many cases put one path where it is not read and another where it is, to show that reading picks
// up again. In cmake_long_bracket ]] does not close [=[, so a.txt and b.txt count and c.txt, after
// ]=], does not. The made-up paths must stay inside strings: SourceTree reads the comments of this
// file too.
const ReadCase READ_CASES[] = {
    // C++ and JavaScript: comments only.
    {"line_comment", TextKind::c_like, "int a; // see tools/x.h\n", {"tools/x.h@1"}},
    {"code_and_strings_are_not_read",
     TextKind::c_like,
     "#include \"tools/in_include.h\"\nf(\"tools/in_string.h\"); // tools/x.h\n",
     {"tools/x.h@2"}},
    {"block_comment_over_lines",
     TextKind::c_like,
     "/* one\n   tools/a.h */ tools/b.h\n",
     {"tools/a.h@2"}},
    {"raw_string", TextKind::c_like, "s = R\"x(// tools/raw.h)x\"; // tools/x.h", {"tools/x.h@1"}},
    {"quote_in_a_character", TextKind::c_like, "c = '\"'; // tools/x.h", {"tools/x.h@1"}},
    {"escaped_quote_in_a_string",
     TextKind::c_like,
     "s = \"a \\\" // tools/no.h\"; // tools/x.h",
     {"tools/x.h@1"}},
    {"digit_separator", TextKind::c_like, "n = 1'000; // tools/x.h", {"tools/x.h@1"}},
    {"unclosed_quote_ends_with_its_line",
     TextKind::c_like,
     "x = 'it; \n// tools/x.h",
     {"tools/x.h@2"}},
    {"template_literal",
     TextKind::c_like,
     "s = `\n// tools/t.js`; // tools/x.js",
     {"tools/x.js@2"}},
    {"address_in_a_comment", TextKind::c_like, "// http://host/tools/x.h", {}},
    // HTML: its comments and its scripts' and styles' comments.
    {"html",
     TextKind::html,
     "<p>tools/p.html</p>\n<!-- tools/c.html -->\n<script>\nvar a = 'tools/s';"
     " // tools/j.js\n</script><style>/* tools/s.css */</style>",
     {"tools/c.html@2", "tools/j.js@4", "tools/s.css@5"}},
    // CMake.
    {"cmake",
     TextKind::cmake,
     "set(x \"tools/q.txt\") # tools/c.txt\n#[[ tools/b.txt\n]] f([[ tools/arg ]])\n",
     {"tools/c.txt@1", "tools/b.txt@2"}},
    {"cmake_apostrophe_is_no_quote",
     TextKind::cmake,
     "message(it's) # tools/a.txt\n# the program's tools/b.txt\n",
     {"tools/a.txt@1", "tools/b.txt@2"}},
    {"cmake_long_bracket",
     TextKind::cmake,
     "#[=[ tools/a.txt ]] tools/b.txt ]=] tools/c.txt\n",
     {"tools/a.txt@1", "tools/b.txt@1"}},
    // Shell.
    {"shell",
     TextKind::shell,
     "echo \"$#\" # tools/s.sh\necho '# tools/no.sh'\nn=${#y} tools/n\n",
     {"tools/s.sh@1"}},
    {"shell_string_over_lines",
     TextKind::shell,
     "x='one\n# tools/no.sh'\n  # tools/yes.sh\n",
     {"tools/yes.sh@3"}},
    // Python: comments and docstrings.
    {"python",
     TextKind::python,
     "x = \"tools/no.py\"  # tools/yes.py\n    \"\"\"tools/doc.py\n\"\"\"\n"
     "y = f(\"\"\"tools/code.py\"\"\")\n",
     {"tools/yes.py@1", "tools/doc.py@2"}},
    // Prose: all of it.
    {"markdown",
     TextKind::prose,
     "See [a](docs/a.md) and `tests/e2e/`.\n",
     {"docs/a.md@1", "tests/e2e@1"}},
    {"manual_page",
     TextKind::manual_page,
     ".I docs/flight\\-files.md\n",
     {"docs/flight-files.md@1"}},
    {"unread", TextKind::unread, "tools/x.h\n", {}},
};

class ReadingText : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingText, FindsThePathsOfWhatItReads) {
    // Compares the whole list, so an extra path, a missing one, a wrong line or a wrong order each
    // fail.
    EXPECT_EQ(found(GetParam().kind, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingText, testing::ValuesIn(READ_CASES),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.name);
                         });

// Has no kind: these texts are read as prose, which readable_text returns unchanged, so that only
// the rules for words are tried.
struct WordCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

void PrintTo(const WordCase& word_case, std::ostream* out) {
    *out << word_case.name;
}

// In placeholder_part the capitals cut the first path at NAME and the second at N, leaving tests
// from tests/N/x. In variables_and_home the slash after ${dir} is refused for the brace before it,
// and the t after that for the slash. In line_number_after the colon ends the word.
const WordCase WORD_CASES[] = {
    {"path_then_comma", "tests/e2e/x.cpp, and", {"tests/e2e/x.cpp@1"}},
    {"sentence_end", "in tools/x.h.", {"tools/x.h@1"}},
    {"folder", "the folder tests/ holds", {"tests@1"}},
    {"hidden_top_folder", "see .ci/run", {".ci/run@1"}},
    {"in_parentheses_and_backquotes", "(tests/x.h) `render/y.h`", {"tests/x.h@1", "render/y.h@1"}},
    {"line_number_after", "render/frame_rules.h:12", {"render/frame_rules.h@1"}},
    {"placeholder_part", "fuzz/corpus/NAME/ and tests/N/x", {"fuzz/corpus@1", "tests@1"}},
    {"glob", "tests/e2e/*.cpp", {"tests/e2e@1"}},
    {"line_counted", "a\nb\n  tools/x", {"tools/x@3"}},
    {"not_a_top_folder", "build/release/mirn and web/x.h", {}},
    {"install_path", "share/doc/mirn/docs/a.md", {}},
    {"part_of_a_word", "mirn-tests/x my_tools/y", {}},
    {"variables_and_home", "$tests/x ${dir}/tests/x ~tests/x @tests/x", {}},
    {"no_slash", "the tests and tools", {}},
};

class NamingPaths : public testing::TestWithParam<WordCase> {};

TEST_P(NamingPaths, CountsOnlyWordsThatStartAtATopFolder) {
    EXPECT_EQ(found(TextKind::prose, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamingPaths, testing::ValuesIn(WORD_CASES),
                         [](const testing::TestParamInfo<WordCase>& info) {
                             return std::string(info.param.name);
                         });

struct KindCase {
    const char* path;
    // Matters only in rows whose path has no extension; elsewhere text_kind does not look at it.
    const char* first_line;
    TextKind expected;
};

TEST(TextKinds, FollowNameOrFirstLine) {
    // Two of the unread rows are near misses: changelog.in has no section digit before .in, and
    // case00 has no extension but its first line does not start with #!.
    const KindCase cases[] = {
        {"README.md", "", TextKind::prose},
        {"packaging/mirn.6.in", "", TextKind::manual_page},
        {"packaging/mirn-snapshot.1.in", "", TextKind::manual_page},
        {"packaging/changelog.in", "", TextKind::unread},
        {"render/render.h", "", TextKind::c_like},
        {"tests/web/firefox_driver.js", "", TextKind::c_like},
        {"web/index.html", "", TextKind::html},
        {"tests/CMakeLists.txt", "", TextKind::cmake},
        {"cmake/test_side.cmake", "", TextKind::cmake},
        {"scripts/test.sh", "", TextKind::shell},
        {".ci/run", "#!/usr/bin/env bash", TextKind::shell},
        {"tools/run", "#!/usr/bin/env python3", TextKind::python},
        {"tests/web/browser_test.py", "", TextKind::python},
        {"fuzz/corpus/start_options/case00", "--tick 5", TextKind::unread},
        {"tests/web/package-lock.json", "{", TextKind::unread},
        {"docs/glide.gif", "GIF89a", TextKind::unread},
    };
    for (const KindCase& kind_case : cases) {
        EXPECT_EQ(text_kind(kind_case.path, kind_case.first_line), kind_case.expected)
            << kind_case.path;
    }
}

TEST(IgnoreRules, ReadAsGitReadsThem) {
    ScratchFolder folder;
    // Holds a comment, an anchored folder, a folder name at any depth, a plain file name, a star
    // and a pattern anchored by its inner slash, with an empty line at the end to be skipped.
    write_file(folder / ".gitignore", "# outputs\n/build/\nnode_modules/\ncompile_commands.json\n"
                                      "*.o\ntests/web/out/\n\n");
    IgnoreRules rules;
    std::string error;
    // ASSERT, not EXPECT: without rules the cases below would say nothing.
    ASSERT_TRUE(read_ignore_rules(folder / ".gitignore", &rules, &error)) << error;
    struct Case {
        const char* path;
        bool folder;
        bool ignored;
    };
    // build is tried as a folder and as a file because its pattern ends in a slash, and under
    // tools because it starts with one. Files below ignored folders match through a folder above
    // them. outer must not match out, since a pattern covers a whole part of the path.
    const Case cases[] = {
        {"build", true, true},
        {"build/release/mirn", false, true},
        {"build", false, false}, // a file named build: the pattern is for folders
        {"tools/build", true, false},
        {"tests/web/node_modules", true, true},
        {"tests/web/node_modules/x/y.js", false, true},
        {"compile_commands.json", false, true},
        {"build-notes/compile_commands.json", false, true},
        {"render/sky_pass.o", false, true},
        {"tests/web/out/a.png", false, true},
        {"tests/web/outer/a.png", false, false},
        {"web/out/a.png", false, false},
        {"tests/web/browser_test.py", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ignored(rules, c.path, c.folder), c.ignored) << c.path;
    }
}

TEST(IgnoreRules, UnknownFormsAreRefusedByName) {
    for (const char* line : {"!keep.txt", "docs/**/x"}) {
        ScratchFolder folder;
        // The unknown form stands on the second line, so :2: in the message shows that lines are
        // counted and that the valid rule before it was passed.
        write_file(folder / ".gitignore", std::string("/build/\n") + line + "\n");
        IgnoreRules rules;
        std::string error;
        EXPECT_FALSE(read_ignore_rules(folder / ".gitignore", &rules, &error)) << line;
        EXPECT_NE(error.find(std::string(":2: '") + line + "'"), std::string::npos) << error;
    }
}

std::string listed(const std::vector<MissingPath>& missing) {
    std::ostringstream out;
    for (const MissingPath& path : missing) {
        out << path.file << ":" << path.line << ": " << path.path << "\n";
    }
    return out.str();
}

TEST(MissingNamedPaths, AreReportedWithWhereTheyAreNamed) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "tools");
    std::filesystem::create_directories(folder / "docs");
    std::filesystem::create_directories(folder / "build/release");
    std::filesystem::create_directories(folder / "tools/node_modules/pkg");
    write_file(folder / ".gitignore", "/build/\nnode_modules/\n");
    write_file(folder / "tools/present.h", "// tools/present.h and docs/ exist\n");
    // The path in the include is in a string, which is not read; only the one in the comment is
    // reported.
    write_file(folder / "tools/stale.cpp", "#include \"tools/gone_include.h\"\n"
                                           "int x; // once in tools/gone.h\n");
    // Only the guide is to be reported: present.h exists, the installed file lies under an ignored
    // folder, and build is ignored and so no top-level folder.
    write_file(folder / "README.md", "See docs/guide.md, tools/present.h and\n"
                                     "tools/node_modules/pkg/made.js (installed) and\n"
                                     "build/release/mirn.\n");
    // This file and the next two name missing paths but must not be read: two lie under ignored
    // folders, and .png is no kind of text.
    write_file(folder / "tools/node_modules/pkg/index.js", "// tools/never_read.js\n");
    write_file(folder / "build/release/notes.md", "tools/never_read.md\n");
    write_file(folder / "docs/picture.png", "tools/not_text.png\n");
    std::vector<MissingPath> missing;
    std::string error;
    ASSERT_TRUE(missing_named_paths(folder.path, &missing, &error)) << error;
    // README.md comes first because the files are sorted and capitals come before small letters.
    // The exact match also rules out any further entry.
    EXPECT_EQ(listed(missing), "README.md:1: docs/guide.md\ntools/stale.cpp:2: tools/gone.h\n");
}

TEST(MissingNamedPaths, ATreeWithoutItsIgnoreFileIsAnError) {
    ScratchFolder folder;
    std::vector<MissingPath> missing;
    std::string error;
    // The ignore file is read before anything is walked, so the error names it.
    EXPECT_FALSE(missing_named_paths(folder.path, &missing, &error));
    EXPECT_NE(error.find(".gitignore"), std::string::npos) << error;
}

// The repository itself. Other work may rename a file while this test stands: each fault names
// the file and line that name the path, so the words can follow the file.
TEST(SourceTree, EveryNamedPathExists) {
    std::vector<MissingPath> missing;
    std::string error;
    // A tree that cannot be read stops the test here; the list left empty would otherwise pass as
    // success.
    ASSERT_TRUE(missing_named_paths(MIRN_SOURCE_DIR, &missing, &error)) << error;
    // Collects all faults for one message, so a single run shows every name to put right.
    std::ostringstream report;
    for (const MissingPath& path : missing) {
        report << "\n  " << path.file << ":" << path.line << " names " << path.path
               << ", which does not exist";
    }
    EXPECT_TRUE(missing.empty()) << "Paths named in comments, the README, docs/ or the manual "
                                    "pages that are not in the tree (rename the words with the "
                                    "file, or drop them):"
                                 << report.str();
}

} // namespace
