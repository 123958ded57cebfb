// The words of the repository read for the paths they name (named_paths.h).
#include "tests/repository/named_paths.h"

#include <algorithm>
#include <cctype>
#include <fnmatch.h>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

bool ends_with(const std::string& text, const std::string& end) {
    // The size test comes first: for a text shorter than end the subtraction would wrap round and
    // compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Copies text[from, to) into out where out holds spaces, keeping what is read.
void keep(const std::string& text, std::size_t from, std::size_t to, std::string* out) {
    // out must be as long as text, as blank_like makes it, since each character lands at the index
    // it was read from.
    for (std::size_t i = from; i < to && i < text.size(); ++i) {
        (*out)[i] = text[i];
    }
}

// Spaces for everything but line ends: the blank page the readers copy comments onto.
std::string blank_like(const std::string& text) {
    std::string out(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            out[i] = '\n';
        }
    }
    return out;
}

bool is_hex_digit(char c) {
    // The cast matters: where char is signed a byte above 127 is negative, which isxdigit does not
    // take.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// C++ and JavaScript: // and /* */ comments, outside strings, character literals, raw strings
// and template literals. Quoted strings other than raw and template ones end at their line's end
// at the latest, so that one stray quote cannot hide the rest of a file.
void read_c_like(const std::string& text, std::size_t from, std::size_t to, std::string* out) {
    // Each branch moves i past a whole comment, literal or plain character, so a quote in a
    // comment or a comment mark in a string opens nothing.
    std::size_t i = from;
    while (i < to) {
        const char c = text[i];
        const char next = i + 1 < to ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            const std::size_t end = std::min(text.find('\n', i), to);
            keep(text, i, end, out);
            i = end;
        } else if (c == '/' && next == '*') {
            // Searching from i + 2 keeps the opening's own star from serving as the closing one.
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos || close + 2 > to ? to : close + 2;
            keep(text, i, end, out);
            i = end;
        } else if (c == 'R' && next == '"' &&
                   (i == from || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) ||
                                   text[i - 1] == '_'))) {
            const std::size_t open = text.find('(', i + 2);
            if (open == std::string::npos || open >= to) {
                i += 2;
                continue;
            }
            // Only the same delimiter ends a raw string: R"x( is closed by )x", and quotes before
            // that are passed over.
            std::string close(1, ')');
            close.append(text, i + 2, open - i - 2);
            close.push_back('"');
            const std::size_t end = text.find(close, open);
            i = end == std::string::npos ? to : std::min(end + close.size(), to);
        } else if (c == '\'' && i > from && is_hex_digit(text[i - 1]) && is_hex_digit(next)) {
            // Taken for an opening quote, this mark would hide a comment later on the line. Both
            // sides are tested as hex digits for the sake of 0xFF'FF.
            ++i; // a digit separator, 1'000
        } else if (c == '"' || c == '\'' || c == '`') {
            ++i;
            while (i < to && text[i] != c && (c == '`' || text[i] != '\n')) {
                // A backslash takes the next character with it, so an escaped quote closes nothing
                // and a backslash at a line's end carries the string on. The step of 2 may pass
                // to, which the loop conditions allow for.
                i += text[i] == '\\' ? 2 : 1;
            }
            ++i;
        } else {
            ++i;
        }
    }
}

// HTML: <!-- --> comments, and inside <script> and <style> the comments of their languages.
void read_html(const std::string& text, std::string* out) {
    // Tags match in any case through this copy. tolower works byte by byte, so a position found in
    // lower is the same position in text.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t comment = lower.find("<!--", i);
        const std::size_t script = lower.find("<script", i);
        const std::size_t style = lower.find("<style", i);
        // The earliest opening decides how reading goes on, so a script tag inside a comment is
        // skipped with it. first is npos only when none of the three is left.
        const std::size_t first = std::min({comment, script, style});
        if (first == std::string::npos) {
            break;
        }
        if (first == comment) {
            const std::size_t close = text.find("-->", comment + 4);
            const std::size_t end = close == std::string::npos ? text.size() : close + 3;
            keep(text, comment, end, out);
            i = end;
            continue;
        }
        const std::string closing = first == script ? "</script" : "</style";
        const std::size_t body = lower.find('>', first);
        if (body == std::string::npos) {
            break;
        }
        const std::size_t close = lower.find(closing, body);
        const std::size_t end = close == std::string::npos ? text.size() : close;
        read_c_like(text, body + 1, end, out);
        // i stays at the closing tag; its slash keeps the next search from taking it for an
        // opening.
        i = end;
    }
}

// The #-comment languages. A quote opens a string (which may run over lines); # starts a comment
// outside strings: in shell only at a line's start or after white space or ; | & (, as `$#` and
// `${#name}` are not comments; in CMake and Python anywhere. CMake's #[[ ]] (or #[=[ ]=]) comments
// and [[ ]] arguments, Python's triple quotes and its docstrings are read as their own forms.
void read_hash(TextKind kind, const std::string& text, std::string* out) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    bool line_start = true; // nothing but white space yet on this line
    while (i < size) {
        const char c = text[i];
        if (kind == TextKind::cmake &&
            (c == '[' || (c == '#' && i + 1 < size && text[i + 1] == '['))) {
            // A bracket: [ then = signs then [, closed by ] as many = signs ].
            const std::size_t open = c == '#' ? i + 1 : i;
            // Counts the = signs to build the closing form: for [=[ j moves by one, j - open - 1
            // is 1 and close becomes ]=], so a plain ]] inside ends nothing. A [ followed by
            // anything else falls through to the tests below.
            std::size_t j = open + 1;
            while (j < size && text[j] == '=') {
                ++j;
            }
            if (j < size && text[j] == '[') {
                std::string close(1, ']');
                close.append(j - open - 1, '=');
                close.push_back(']');
                const std::size_t end_at = text.find(close, j + 1);
                const std::size_t end = end_at == std::string::npos ? size : end_at + close.size();
                // Both forms are stepped over whole; only the one with the hash sign is a comment,
                // so an argument stays blank.
                if (c == '#') {
                    keep(text, i, end, out);
                }
                i = end;
                line_start = false;
                continue;
            }
        }
        if (c == '#') {
            const bool starts_comment =
                kind != TextKind::shell || i == 0 ||
                std::string(" \t\n;|&(").find(text[i - 1]) != std::string::npos;
            if (starts_comment) {
                const std::size_t end = std::min(text.find('\n', i), size);
                keep(text, i, end, out);
                // Stopping at the line end, not after it, lets the foot of the loop set line_start
                // again.
                i = end;
                continue;
            }
        }
        // Comes before the test for single quotes, which would read three of them as an empty
        // string and the start of another.
        if (kind == TextKind::python && (c == '"' || c == '\'') && i + 2 < size &&
            text[i + 1] == c && text[i + 2] == c) {
            const std::size_t close = text.find(std::string(3, c), i + 3);
            const std::size_t end = close == std::string::npos ? size : close + 3;
            // After y = f( line_start is false, so the string is a value and is passed over
            // without being kept.
            if (line_start) {
                keep(text, i, end, out); // a docstring
            }
            i = end;
            line_start = false;
            continue;
        }
        const bool quote = c == '"' || (c == '\'' && kind != TextKind::cmake);
        if (quote) {
            ++i;
            while (i < size && text[i] != c) {
                // Between single quotes the shell gives a backslash no meaning, so 'a\' ends at
                // its second quote.
                const bool escapes = c == '"' || kind == TextKind::python;
                i += escapes && text[i] == '\\' ? 2 : 1;
            }
            ++i;
            line_start = false;
            continue;
        }
        if (c == '\n') {
            line_start = true;
        } else if (c != ' ' && c != '\t') {
            line_start = false;
        }
        ++i;
    }
}

// named_paths uses this for both ends of a word, so widening the set would join words that now
// break, as at a colon or a star.
bool path_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-' ||
           c == '/';
}

bool placeholder(const std::string& part) {
    bool capital = false;
    for (const char c : part) {
        if (std::islower(static_cast<unsigned char>(c)) != 0) {
            return false;
        }
        capital = capital || std::isupper(static_cast<unsigned char>(c)) != 0;
    }
    return capital;
}

// The word trimmed as named_paths.h says: cut at a placeholder part, then trailing dots and
// slashes off.
std::string trimmed_path(const std::string& word) {
    std::string path;
    std::size_t start = 0;
    while (start <= word.size()) {
        const std::size_t slash = std::min(word.find('/', start), word.size());
        const std::string part = word.substr(start, slash - start);
        // For tests/N/x the first round leaves path as tests/, the second stops at N, and the
        // slash is taken off below, giving tests.
        if (placeholder(part)) {
            break;
        }
        path += word.substr(start, slash - start);
        if (slash < word.size()) {
            path += '/';
        }
        start = slash + 1;
    }
    // The full stop of a sentence and the slash of a folder both go, so the result no longer shows
    // whether a folder was meant.
    while (!path.empty() && (path.back() == '.' || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}

std::string read_file(const std::filesystem::path& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    *ok = static_cast<bool>(in) || in.eof();
    return content.str();
}

} // namespace

TextKind text_kind(const std::filesystem::path& path, const std::string& first_line) {
    const std::string name = path.filename().string();
    const std::string extension = path.extension().string();
    if (extension == ".md") {
        return TextKind::prose;
    }
    // extension() would give .in alone, so the section digit is read by position: in mirn.6.in, of
    // nine characters, index 4 is the dot and index 5 the 6. The size test asks for a name before
    // that dot.
    if (name.size() > 5 && ends_with(name, ".in") && name[name.size() - 5] == '.' &&
        name[name.size() - 4] >= '1' && name[name.size() - 4] <= '9') {
        return TextKind::manual_page;
    }
    if (extension == ".h" || extension == ".cpp" || extension == ".c" || extension == ".js") {
        return TextKind::c_like;
    }
    if (extension == ".html") {
        return TextKind::html;
    }
    if (name == "CMakeLists.txt" || extension == ".cmake") {
        return TextKind::cmake;
    }
    if (extension == ".py") {
        return TextKind::python;
    }
    if (extension == ".sh") {
        return TextKind::shell;
    }
    if (extension.empty() && first_line.rfind("#!", 0) == 0) {
        // Asked before sh, which is searched for anywhere in the line: a path to Python that holds
        // those two letters, as in a folder named share, must not make the file a shell script.
        if (first_line.find("python") != std::string::npos) {
            return TextKind::python;
        }
        if (first_line.find("sh") != std::string::npos) {
            return TextKind::shell;
        }
    }
    return TextKind::unread;
}

std::string readable_text(TextKind kind, const std::string& text) {
    switch (kind) {
    case TextKind::unread:
        return blank_like(text);
    case TextKind::prose:
        return text;
    case TextKind::manual_page: {
        // troff's \- is a hyphen; only line ends need to stay where they are.
        std::string out = text;
        // Erasing the backslash leaves at on the hyphen, where the search goes on. Columns shift,
        // but only line numbers are reported.
        for (std::size_t at = out.find("\\-"); at != std::string::npos; at = out.find("\\-", at)) {
            out.erase(at, 1);
        }
        return out;
    }
    case TextKind::c_like: {
        std::string out = blank_like(text);
        read_c_like(text, 0, text.size(), &out);
        return out;
    }
    case TextKind::html: {
        std::string out = blank_like(text);
        read_html(text, &out);
        return out;
    }
    case TextKind::cmake:
    case TextKind::shell:
    case TextKind::python: {
        std::string out = blank_like(text);
        read_hash(kind, text, &out);
        return out;
    }
    }
    return blank_like(text);
}

std::vector<NamedPath> named_paths(const std::string& text,
                                   const std::vector<std::string>& top_folders) {
    std::vector<NamedPath> found;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            continue;
        }
        // A word must start here. The test also keeps the tail of a refused word from being tried
        // again: in mirn-tests/x the t follows a hyphen.
        if (i > 0 && (path_character(text[i - 1]) ||
                      std::string("~$@}").find(text[i - 1]) != std::string::npos)) {
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && path_character(text[end])) {
            ++end;
        }
        const std::string word = text.substr(i, end - i);
        const std::size_t slash = word.find('/');
        if (slash == std::string::npos || std::find(top_folders.begin(), top_folders.end(),
                                                    word.substr(0, slash)) == top_folders.end()) {
            continue;
        }
        found.push_back({trimmed_path(word), line});
        // The loop's own ++i then lands on the character after the word, so a line end there is
        // still counted. The word holds a slash, so end is greater than i.
        i = end - 1;
    }
    return found;
}

bool read_ignore_rules(const std::filesystem::path& gitignore, IgnoreRules* rules,
                       std::string* error) {
    rules->rules.clear();
    bool ok = false;
    const std::string text = read_file(gitignore, &ok);
    if (!ok) {
        *error = "cannot read " + gitignore.string();
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Goes first, so that a line of spaces counts as empty and a carriage return cannot hide a
        // pattern's trailing slash.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '!' || line.find("**") != std::string::npos) {
            *error = gitignore.string() + ":" + std::to_string(number) + ": '" + line +
                     "' is a form of pattern this reader does not know (named_paths.cpp)";
            return false;
        }
        IgnoreRules::Rule rule{line, false, false};
        // The trailing slash has to go before the search for a slash below, or node_modules/ would
        // count as anchored and match at the root alone.
        if (rule.pattern.back() == '/') {
            rule.folders_only = true;
            rule.pattern.pop_back();
        }
        if (rule.pattern[0] == '/') {
            rule.anchored = true;
            rule.pattern.erase(0, 1);
        } else if (rule.pattern.find('/') != std::string::npos) {
            rule.anchored = true;
        }
        rules->rules.push_back(rule);
    }
    return true;
}

bool ignored(const IgnoreRules& rules, const std::string& relative, bool is_folder) {
    // relative, then each folder above it.
    std::string path = relative;
    bool folder = is_folder;
    // With the rule /build/, build/release/mirn is asked about three times: as itself, where a
    // folder rule is skipped, then as build/release, then as build, which matches. What stands
    // above relative is a folder, whatever relative is.
    while (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        for (const IgnoreRules::Rule& rule : rules.rules) {
            if (rule.folders_only && !folder) {
                continue;
            }
            const std::string& subject = rule.anchored ? path : name;
            // FNM_PATHNAME keeps a star from matching a slash, so in an anchored pattern it stays
            // within one part of the path.
            if (fnmatch(rule.pattern.c_str(), subject.c_str(), FNM_PATHNAME) == 0) {
                return true;
            }
        }
        path = slash == std::string::npos ? "" : path.substr(0, slash);
        folder = true;
    }
    return false;
}

bool missing_named_paths(const std::filesystem::path& root, std::vector<MissingPath>* missing,
                         std::string* error) {
    missing->clear();
    IgnoreRules rules;
    if (!read_ignore_rules(root / ".gitignore", &rules, error)) {
        return false;
    }
    std::vector<std::string> top_folders;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(root, failure)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name != ".git" && !ignored(rules, name, true)) {
            top_folders.push_back(name);
        }
    }
    // When the root cannot be opened the iterator is at its end at once and the loop does nothing;
    // this test tells that from an empty folder.
    if (failure) {
        *error = "cannot list " + root.string() + ": " + failure.message();
        return false;
    }
    std::vector<std::filesystem::path> files;
    std::filesystem::recursive_directory_iterator walk(root, failure);
    for (; !failure && walk != std::filesystem::recursive_directory_iterator();
         walk.increment(failure)) {
        const std::string relative = walk->path().lexically_relative(root).generic_string();
        const bool folder = walk->is_directory();
        if (relative == ".git" || ignored(rules, relative, folder)) {
            if (folder) {
                // Must be set before the loop's increment, which would otherwise go down into the
                // folder.
                walk.disable_recursion_pending();
            }
            continue;
        }
        if (walk->is_regular_file()) {
            files.push_back(relative);
        }
    }
    if (failure) {
        *error = "cannot walk " + root.string() + ": " + failure.message();
        return false;
    }
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        bool ok = false;
        const std::string text = read_file(root / file, &ok);
        if (!ok) {
            *error = "cannot read " + (root / file).string();
            return false;
        }
        const TextKind kind = text_kind(file, text.substr(0, text.find('\n')));
        if (kind == TextKind::unread) {
            continue;
        }
        for (const NamedPath& named : named_paths(readable_text(kind, text), top_folders)) {
            // trimmed_path has taken a folder's slash off, so the word is asked about as a file
            // and as a folder; otherwise a rule for folders alone could not apply.
            if (ignored(rules, named.path, false) || ignored(rules, named.path, true) ||
                std::filesystem::exists(root / named.path)) {
                continue;
            }
            missing->push_back({file.generic_string(), named.line, named.path});
        }
    }
    // True says that the tree was read, not that nothing is missing; callers look at missing for
    // that.
    return true;
}
