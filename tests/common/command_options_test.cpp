// Values echoed in refusals: as typed, but always one short line. Control characters and bytes that
// are no UTF-8 character are shown escaped; a shown form longer than ECHO_MAX_CHARACTERS is cut to
// fit them, "…" last; each refusal text echoes through it.
#include "common/command_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EchoCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

std::string times(int count, const std::string& piece) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

const std::string E_ACUTE = "\xc3\xa9"; // é, two bytes of UTF-8 and one character
const std::string ELLIPSIS = "\xe2\x80\xa6";

const EchoCase echo_cases[] = {
    {"Empty", "", ""},
    {"Plain", "31337", "31337"},
    {"SpacesAndQuotesStay", "a b 'c'", "a b 'c'"},
    {"Newline", "1\n2", "1\\n2"},
    {"TabAndReturn", "\t\r", "\\t\\r"},
    {"OtherControlCharacters", std::string("\x01\x1b[2J\x7f", 6), "\\x01\\x1b[2J\\x7f"},
    {"Nul", std::string("a\0b", 3), "a\\x00b"},
    {"Utf8Stays", "caf" + E_ACUTE + " " + ELLIPSIS, "caf" + E_ACUTE + " " + ELLIPSIS},
    {"SecondSetOfControlCharacters",
     "\xc2\x9b"
     "2J",
     "\\xc2\\x9b2J"},
    {"LastOfTheSecondSet", "\xc2\x9f", "\\xc2\\x9f"},
    {"FirstCharacterPastThem", "\xc2\xa0", "\xc2\xa0"},
    {"StrayContinuationByte", "\x9b", "\\x9b"},
    {"ByteNoCharacterStartsWith", "\xff", "\\xff"},
    {"LeadByteCutShort", "a\xc3", "a\\xc3"},
    {"OverlongForm", "\xc0\xaf", "\\xc0\\xaf"},
    // The limit on both sides, counted in characters.
    {"AtTheLimit", times(40, "7"), times(40, "7")},
    {"OnePastTheLimit", times(41, "7"), times(39, "7") + ELLIPSIS},
    {"AtTheLimitInTwoByteCharacters", times(40, E_ACUTE), times(40, E_ACUTE)},
    {"PastTheLimitInTwoByteCharacters", times(41, E_ACUTE), times(39, E_ACUTE) + ELLIPSIS},
    {"EscapesCountAsShown", times(36, "7") + "\n\n", times(36, "7") + "\\n\\n"},
    {"EscapesPastTheLimit", times(37, "7") + "\n\n", times(37, "7") + "\\n" + ELLIPSIS},
    // An escape is never cut in two.
    {"EscapeThatWouldNotFit", times(38, "7") + "\x01", times(38, "7") + ELLIPSIS},
    {"HundredThousandDigits", times(100000, "9"), times(39, "9") + ELLIPSIS},
};

class Echoed : public testing::TestWithParam<EchoCase> {};

TEST_P(Echoed, ShowsTheValueOnOneShortLine) {
    const EchoCase& c = GetParam();
    EXPECT_EQ(echoed(c.text), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, Echoed, testing::ValuesIn(echo_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file name in a message is escaped the same way but never cut: the user must be able to find it.
TEST(Escaped, KeepsTheWholeTextOnOneLine) {
    const std::string long_name = times(100, "a") + "/b c.png";
    EXPECT_EQ(escaped(long_name), long_name);
    EXPECT_EQ(escaped("a\nb/\x01" + E_ACUTE + ".png"), "a\\nb/\\x01" + E_ACUTE + ".png");
    std::string stray(1, '\xff');
    std::string shown = "\\xff";
    stray.append(times(60, "x"));
    shown.append(times(60, "x"));
    EXPECT_EQ(escaped(stray), shown);
    EXPECT_EQ(escaped(""), "");
}

TEST(RefusalTexts, EveryEchoIsShownSo) {
    const std::string value = "1\n" + times(60, "2");
    const std::string shown = "1\\n" + times(36, "2") + ELLIPSIS;
    EXPECT_EQ(unknown_argument("--" + value),
              "unknown option '--1\\n" + times(34, "2") + ELLIPSIS + "'");
    EXPECT_EQ(unknown_argument(value), "unexpected argument '" + shown + "'");
    EXPECT_EQ(wrong_value("--tick must be 0..9", value),
              "--tick must be 0..9, got '" + shown + "'");
    EXPECT_EQ(out_of_range_value("--tick must be 0..9", value),
              "--tick must be 0..9, got " + shown);
}

} // namespace
