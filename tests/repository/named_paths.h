// The paths of the repository that its own words name: in the comments of its code, in its
// Markdown (the README, docs/) and in its manual pages, so that a test can hold every one of them
// to a file or folder that exists.
//
// What counts as a repository path: a word that starts where no other word, path or variable goes
// on (the character before it is none of A-Z a-z 0-9 _ . - / ~ $ @ }), made of A-Z a-z 0-9 _ . - /,
// whose first part is one of the repository's top-level folders (those at its root that the
// .gitignore does not ignore) followed by a slash: "tests/e2e/", "render/frame_rules.h". The word
// ends before any other character; a part in capitals alone (NAME, N, FILE: a placeholder) ends
// it too, as do trailing dots and slashes. So build outputs ("build/release/mirn"), install paths
// ("share/doc/mirn/docs/...") and addresses ("http://host/web/...") never count, nor does a path
// under something the .gitignore ignores ("tests/web/node_modules").
//
// Which text is read, by file: Markdown (.md) and manual pages (.1.in .. .9.in, with troff's \-
// read as -) whole; C++ and JavaScript (.h .cpp .c .js) their // and /* */ comments; HTML its
// <!-- --> comments and the comments of its scripts and styles; CMake (CMakeLists.txt, .cmake)
// its # and #[[ ]] comments; shell scripts (.sh, or a #! line naming sh or bash) their #
// comments; Python (.py) its # comments and its docstrings (a triple-quoted string that opens a
// line). Every other file (data, pictures, lock files, fuzzing seeds) is not read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// How a file's text is read.
enum class TextKind { unread, prose, manual_page, c_like, html, cmake, shell, python };

// The kind of the file at path (relative to the root), from its name or, for a file without an
// extension, from first_line (its #! line).
TextKind text_kind(const std::filesystem::path& path, const std::string& first_line);

// text with everything but what kind reads (its comments, or all of it) replaced by spaces; line
// ends stay, so a line number in the result is the line number in text.
std::string readable_text(TextKind kind, const std::string& text);

// A path named in a text: the word as written (trimmed as above) and its line, from 1.
struct NamedPath {
    std::string path;
    int line;
};

// Every repository path named in text, in order, for the given top-level folders.
std::vector<NamedPath> named_paths(const std::string& text,
                                   const std::vector<std::string>& top_folders);

// What the root's .gitignore ignores: its patterns, read as git reads the forms it holds (a
// leading slash anchors a pattern to the root, a trailing one matches folders alone, a pattern
// with no other slash matches a name at any depth, * ? [ ] as in fnmatch). false with *error
// set for a form it does not read (a ! negation, a ** run).
struct IgnoreRules {
    struct Rule {
        std::string pattern;
        bool anchored;
        bool folders_only;
    };
    std::vector<Rule> rules;
};
bool read_ignore_rules(const std::filesystem::path& gitignore, IgnoreRules* rules,
                       std::string* error);

// Whether relative (a path from the root, with / between parts) or any folder above it is
// ignored; is_folder says what relative itself is.
bool ignored(const IgnoreRules& rules, const std::string& relative, bool is_folder);

// One named path that does not exist: where it is named and what.
struct MissingPath {
    std::string file; // from the root
    int line;
    std::string path;
};

// Walks the tree at root (its .git and what .gitignore ignores left out) and returns every named
// repository path that exists neither as a file nor as a folder. false with *error set when the
// tree cannot be read.
bool missing_named_paths(const std::filesystem::path& root, std::vector<MissingPath>* missing,
                         std::string* error);
