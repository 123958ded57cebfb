// Every limit of the flight format, on both sides: the last value taken and the first refused,
// for the version, the tick, the screen, the scale, the offsets, the times, the length of a line,
// and what may follow the end line.
#include "flight/flight_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Must be defined before limit_cases, whose texts are built from it at program start. Lines
// appended to it count from 5.
const std::string HEADER = "mirn-flight 1\ntick 7\nscreen 640 480\nscale 1\n"; // lines 1-4

// A move line of exactly `length` characters: its time written with leading zeros.
std::string move_line_of_length(std::size_t length) {
    // The start is 9 characters, so a length of 100 gives 90 zeros and the final 7. The time is 7
    // at every length, which keeps the "end 9" after it valid. A length below 10 would make the
    // unsigned subtraction wrap round to a huge count.
    const std::string start = "move 1 1 ";
    return start + std::string(length - start.size() - 1, '0') + "7";
}

struct LimitCase {
    const char* name;
    std::string text;
    const char* refused_on; // "line N: " when the file must be refused, "" when it is taken
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

// Rows that test a number past its limit still go on to an end line, so the file is not refused
// merely for stopping short. Where a move's time is at its highest, the end time must be as high,
// since an end before the last move is itself refused. The line length leaves out the newline: a
// move of FLIGHT_MAX_LINE characters plus its newline is taken.
const LimitCase limit_cases[] = {
    {"VersionOne", HEADER + "end 0\n", ""},
    {"VersionZero", "mirn-flight 0\ntick 7\nscreen 640 480\nscale 1\nend 0\n", "line 1: "},
    {"VersionTwo", "mirn-flight 2\ntick 7\nscreen 640 480\nscale 1\nend 0\n", "line 1: "},
    {"TickLowest", "mirn-flight 1\ntick 0\nscreen 640 480\nscale 1\nend 0\n", ""},
    {"TickHighest", "mirn-flight 1\ntick 4294967295\nscreen 640 480\nscale 1\nend 0\n", ""},
    {"TickPastHighest", "mirn-flight 1\ntick 4294967296\nscreen 640 480\nscale 1\nend 0\n",
     "line 2: "},
    {"TickBelowLowest", "mirn-flight 1\ntick -1\nscreen 640 480\nscale 1\nend 0\n", "line 2: "},
    {"ScreenSmallest", "mirn-flight 1\ntick 7\nscreen 1 1\nscale 1\nend 0\n", ""},
    {"ScreenLargest", "mirn-flight 1\ntick 7\nscreen 65535 65535\nscale 1\nend 0\n", ""},
    {"ScreenZeroWide", "mirn-flight 1\ntick 7\nscreen 0 1\nscale 1\nend 0\n", "line 3: "},
    {"ScreenZeroHigh", "mirn-flight 1\ntick 7\nscreen 1 0\nscale 1\nend 0\n", "line 3: "},
    {"ScreenTooWide", "mirn-flight 1\ntick 7\nscreen 65536 1\nscale 1\nend 0\n", "line 3: "},
    {"ScreenTooHigh", "mirn-flight 1\ntick 7\nscreen 1 65536\nscale 1\nend 0\n", "line 3: "},
    {"ScaleLowest", "mirn-flight 1\ntick 7\nscreen 640 480\nscale 1\nend 0\n", ""},
    {"ScaleHighest", "mirn-flight 1\ntick 7\nscreen 640 480\nscale 16\nend 0\n", ""},
    {"ScaleZero", "mirn-flight 1\ntick 7\nscreen 640 480\nscale 0\nend 0\n", "line 4: "},
    {"ScaleSeventeen", "mirn-flight 1\ntick 7\nscreen 640 480\nscale 17\nend 0\n", "line 4: "},
    {"OffsetsAtTheirEnds", HEADER + "move -65535 65535 0\nmove 65535 -65535 0\nend 0\n", ""},
    {"OffsetRightPastTheEnd", HEADER + "move 65536 0 0\nend 0\n", "line 5: "},
    {"OffsetLeftPastTheEnd", HEADER + "move -65536 0 0\nend 0\n", "line 5: "},
    {"OffsetDownPastTheEnd", HEADER + "move 0 65536 0\nend 0\n", "line 5: "},
    {"OffsetUpPastTheEnd", HEADER + "move 0 -65536 0\nend 0\n", "line 5: "},
    {"TimesAtTheirEnds", HEADER + "move 0 0 0\nmove 0 0 4294967295\nend 4294967295\n", ""},
    {"MoveTimePastTheEnd", HEADER + "move 0 0 4294967296\nend 4294967296\n", "line 5: "},
    {"MoveTimeNegative", HEADER + "move 0 0 -1\nend 0\n", "line 5: "},
    {"EndTimePastTheEnd", HEADER + "end 4294967296\n", "line 5: "},
    {"EqualTimes", HEADER + "move 0 0 5\nmove 0 0 5\nend 5\n", ""},
    {"TimeOneEarlier", HEADER + "move 0 0 5\nmove 0 0 4\nend 5\n", "line 6: "},
    {"EndOneEarlier", HEADER + "move 0 0 5\nend 4\n", "line 6: "},
    {"LineOfTheLongestLength", HEADER + move_line_of_length(FLIGHT_MAX_LINE) + "\nend 9\n", ""},
    {"LineOneLonger", HEADER + move_line_of_length(FLIGHT_MAX_LINE + 1) + "\nend 9\n", "line 5: "},
    {"NothingAfterTheEnd", HEADER + "end 5\n", ""},
    {"BytesAfterTheEndWithoutNewline", HEADER + "end 5\nx", "line 6: "},
    {"OneNewlineAfterTheEnd", HEADER + "end 5\n\n", "line 6: "},
    {"EndWithoutNewline", HEADER + "end 5", "line 5: "},
};

// Adds nothing of its own; it ties the TEST_P below to the LimitCase table.
class FlightLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(FlightLimits, TheLastValueIsTakenAndTheFirstPastItRefused) {
    const LimitCase& c = GetParam();
    // A copy that can be written to gives fmemopen the non-const pointer it asks for without a
    // cast. It must outlive the stream, which reads from it directly.
    std::string text = c.text;
    std::FILE* in = fmemopen(text.data(), text.size(), "rb");
    // Stops here on a failed open, before a null stream reaches the reader or fclose.
    ASSERT_NE(in, nullptr);
    Flight flight;
    std::string error;
    const bool taken = read_whole_flight(in, &flight, &error);
    std::fclose(in);
    // An empty refused_on marks a file that must be taken; the reader's error is printed if it was
    // not.
    if (c.refused_on[0] == '\0') {
        EXPECT_TRUE(taken) << error;
    } else {
        EXPECT_FALSE(taken);
        EXPECT_EQ(error.rfind(c.refused_on, 0), 0u) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FlightLimits, testing::ValuesIn(limit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The values at the ends arrive as written.
TEST(FlightLimits, TheEndsOfEveryRangeArriveAsWritten) {
    // The width is at its highest while the height is at its lowest, and each move has opposite
    // signs on its two axes, so values stored in the wrong field would show.
    std::string text = "mirn-flight 1\ntick 4294967295\nscreen 65535 1\nscale 16\n"
                       "move -65535 65535 0\nmove 65535 -65535 4294967295\nend 4294967295\n";
    std::FILE* in = fmemopen(text.data(), text.size(), "rb");
    ASSERT_NE(in, nullptr);
    Flight flight;
    std::string error;
    ASSERT_TRUE(read_whole_flight(in, &flight, &error)) << error;
    std::fclose(in);
    // The highest value of 32 unsigned bits; a signed field of that size could not hold it.
    EXPECT_EQ(flight.header.tick, 4294967295u);
    EXPECT_EQ(flight.header.screen_width, 65535);
    EXPECT_EQ(flight.header.screen_height, 1);
    EXPECT_EQ(flight.header.scale, 16);
    // The checks below index two moves, so the test must end here if there are fewer.
    ASSERT_EQ(flight.moves.size(), 2u);
    EXPECT_EQ(flight.moves[0].dx, -65535);
    EXPECT_EQ(flight.moves[0].dy, 65535);
    EXPECT_EQ(flight.moves[1].dx, 65535);
    EXPECT_EQ(flight.moves[1].dy, -65535);
    EXPECT_EQ(flight.moves[1].ms, 4294967295u);
    EXPECT_EQ(flight.end_ms, 4294967295u);
}

} // namespace
