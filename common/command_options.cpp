// The refusal texts the programs share.
#include "common/command_options.h"

#include <cstddef>
#include <cstdio>

namespace {

// The length of the UTF-8 character that starts text at `at`, or 0 when the byte there starts
// none (a stray continuation byte, a lead byte without its continuations, an overlong form).
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next < 0x80 || next > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The shown form of the character at `at` of text, and how many bytes it takes.
std::string shown_character(const std::string& text, std::size_t at, std::size_t* bytes) {
    const auto byte = static_cast<unsigned char>(text[at]);
    *bytes = 1;
    switch (byte) {
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    default:
        break;
    }
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string(1, static_cast<char>(byte));
    }
    const std::size_t length = byte >= 0x80 ? utf8_length(text, at) : 0;
    // U+0080..U+009F, the second set of control characters, are C2 80..C2 9F.
    const bool control =
        length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (length != 0 && !control) {
        *bytes = length;
        return text.substr(at, length);
    }
    std::string escaped;
    *bytes = control ? 2 : 1;
    for (std::size_t i = 0; i < *bytes; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[at + i]));
        escaped += hex;
    }
    return escaped;
}

// Characters in a shown form: every byte but UTF-8 continuations.
std::size_t characters(const std::string& shown) {
    std::size_t count = 0;
    for (const char c : shown) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

std::string escaped(const std::string& text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t bytes = 0;
        shown += shown_character(text, at, &bytes);
        at += bytes;
    }
    return shown;
}

std::string echoed(const std::string& text) {
    constexpr auto most = static_cast<std::size_t>(ECHO_MAX_CHARACTERS);
    std::string shown;
    std::size_t shown_characters = 0;
    std::size_t cut_at = 0; // the shown form's length where "…" would follow
    for (std::size_t at = 0; at < text.size();) {
        std::size_t bytes = 0;
        const std::string piece = shown_character(text, at, &bytes);
        at += bytes;
        shown_characters += characters(piece);
        if (shown_characters > most) {
            return shown.substr(0, cut_at) + "\u2026";
        }
        shown += piece;
        if (shown_characters < most) {
            cut_at = shown.size();
        }
    }
    return shown;
}

std::string unknown_argument(const std::string& argument) {
    return (argument.size() > 1 && argument[0] == '-' ? "unknown option '"
                                                      : "unexpected argument '") +
           echoed(argument) + "'";
}

std::string missing_value(const std::string& option, const std::string& form) {
    const std::string named = option + " ";
    if (form.rfind(named, 0) != 0) {
        return option + " needs a value; " + form;
    }
    if (form.rfind(named + "needs ", 0) == 0) {
        return form;
    }
    const std::string must = " must be ";
    const std::size_t at = form.find(must);
    const std::size_t space = form.find(' ', named.size());
    // "OPTION must be" or "OPTION NAME must be", where NAME is one word.
    if (at != std::string::npos && (at == option.size() || at == space)) {
        return option + " needs a value: " + form.substr(at + must.size());
    }
    return option + " needs a value; " + form;
}

std::string given_twice(const std::string& option) {
    return option + " is given twice";
}

std::string not_alone(const std::string& option) {
    return option + " goes alone, without other arguments";
}

std::string wrong_value(const std::string& form, const std::string& text) {
    return form + ", got '" + echoed(text) + "'";
}

std::string out_of_range_value(const std::string& form, const std::string& text) {
    return form + ", got " + echoed(text);
}
