// Flight files: the writer's exact text, a round trip of every value at its range's ends, the
// camera steered by a move, and a table of malformed files, each refused naming its line.
#include "flight/flight_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads text as a flight file; the moves land in *flight.
bool read_text(const std::string& text, Flight* flight, std::string* error) {
    // The mode "rb" only reads, so casting away const never leads to a write into the caller's
    // string. The length is passed outright, so a NUL byte inside the text reaches the reader
    // instead of ending the file; the NulInALine case depends on that. The Empty case needs
    // fmemopen to accept a size of 0, or it would get the error below instead of the reader's.
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (in == nullptr) {
        *error = "fmemopen failed";
        return false;
    }
    const bool read = read_whole_flight(in, flight, error);
    // The result is kept in a local so that the stream is closed on success and on refusal alike.
    // The stream reads straight from the caller's text, which must stay alive until here.
    std::fclose(in);
    return read;
}

// Runs the writer's three calls in file order, header, moves, end, into a stream in memory and
// returns the bytes. The checks are EXPECT, not ASSERT, because gtest's ASSERT macros return
// without a value and so do not compile in a function that returns a string.
std::string written(const FlightHeader& header, const std::vector<FlightMove>& moves,
                    std::uint32_t end_ms) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // open_memstream sets buffer and size only when the stream is flushed or closed, so neither
    // may be used before the fclose below.
    std::FILE* out = open_memstream(&buffer, &size);
    EXPECT_TRUE(write_flight_header(out, header));
    for (const FlightMove& move : moves) {
        EXPECT_TRUE(write_flight_move(out, move));
    }
    EXPECT_TRUE(write_flight_end(out, end_ms));
    std::fclose(out);
    // Copies by size rather than up to a NUL, so that a stray zero byte from the writer would show
    // in the comparison. The buffer belongs to the caller of open_memstream and has to be released
    // with free, after this copy.
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(FlightFile, WriterGivesTheDocumentedText) {
    // The four header values are tick, width, height and scale, and a move is dx, dy and its time
    // in milliseconds, in the order in which the text gives them.
    EXPECT_EQ(written(FlightHeader{9320, 640, 480, 1},
                      {FlightMove{10, -5, 1532}, FlightMove{-3, 2, 1601}}, 4021),
              "mirn-flight 1\n"
              "tick 9320\n"
              "screen 640 480\n"
              "scale 1\n"
              "move 10 -5 1532\n"
              "move -3 2 1601\n"
              "end 4021\n");
}

// The camera line is written only when the flight names its start camera; without it the file
// is the one written before the line existed, and reads as the designed start.
TEST(FlightFile, TheStartCameraIsALineOfItsOwnOnlyWhenNamed) {
    FlightHeader named{9320, 640, 480, 2};
    // The flag, not the coordinates, decides whether the camera line is written, so a start at
    // CAMERA_START can be named too.
    named.camera_named = true;
    named.camera_x = 2000;
    named.camera_y = 3000;
    const std::string text = written(named, {FlightMove{10, -5, 1532}}, 4021);
    EXPECT_EQ(text, "mirn-flight 1\ntick 9320\nscreen 640 480\nscale 2\ncamera 2000 3000\n"
                    "move 10 -5 1532\nend 4021\n");
    // The first row feeds the writer's own output back in. The next two put 0 and 65535 on each
    // axis in turn, and the last has no camera line, so the reader must fill in CAMERA_START and
    // leave the flag false.
    const struct {
        std::string text;
        bool camera_named;
        std::int32_t x, y;
    } cases[] = {
        {text, true, 2000, 3000},
        {"mirn-flight 1\ntick 1\nscreen 1 1\nscale 1\ncamera 0 65535\nend 0\n", true, 0, 65535},
        {"mirn-flight 1\ntick 1\nscreen 1 1\nscale 1\ncamera 65535 0\nend 0\n", true, 65535, 0},
        {"mirn-flight 1\ntick 1\nscreen 1 1\nscale 1\nmove 1 1 3\nend 5\n", false, CAMERA_START,
         CAMERA_START},
    };
    for (const auto& c : cases) {
        Flight flight;
        std::string error;
        // ASSERT ends the test here, since the fields of a flight that was not read would only add
        // misleading failures.
        ASSERT_TRUE(read_text(c.text, &flight, &error)) << error;
        EXPECT_EQ(flight.header.camera_named, c.camera_named) << c.text;
        EXPECT_EQ(flight.header.camera_x, c.x) << c.text;
        EXPECT_EQ(flight.header.camera_y, c.y) << c.text;
        // Writing the flight again must give the same bytes. That catches a reader that sets the
        // flag for a file without the line, because the last row would then come back with a
        // camera line it never had.
        EXPECT_EQ(written(flight.header, flight.moves, flight.end_ms), c.text);
    }
}

TEST(FlightFile, EveryValueAtTheEndsOfItsRangeSurvivesARoundTrip) {
    const FlightHeader header = FlightHeader{4294967295u, 65535, 1, 8};
    // Times may repeat but not go back, so the two moves at 0 stand before the one at 4294967295.
    // The end may not be earlier than the last move either, which is why it is written with the
    // same highest value.
    const std::vector<FlightMove> moves = {
        FlightMove{-65535, 65535, 0}, FlightMove{65535, -65535, 0}, FlightMove{0, 1, 4294967295u}};
    Flight flight;
    std::string error;
    ASSERT_TRUE(read_text(written(header, moves, 4294967295u), &flight, &error)) << error;
    EXPECT_EQ(flight.header.tick, header.tick);
    EXPECT_EQ(flight.header.screen_width, header.screen_width);
    EXPECT_EQ(flight.header.screen_height, header.screen_height);
    EXPECT_EQ(flight.header.scale, header.scale);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(flight.moves.size(), moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(flight.moves[i].dx, moves[i].dx) << "move " << i;
        EXPECT_EQ(flight.moves[i].dy, moves[i].dy) << "move " << i;
        EXPECT_EQ(flight.moves[i].ms, moves[i].ms) << "move " << i;
    }
    EXPECT_EQ(flight.end_ms, 4294967295u);
}

// A header followed at once by the end line is a whole flight. With no move before it, an end time
// of 0 has nothing to be earlier than.
TEST(FlightFile, AFlightWithoutMovesIsAFlight) {
    Flight flight;
    std::string error;
    ASSERT_TRUE(read_text("mirn-flight 1\ntick 0\nscreen 1 1\nscale 1\nend 0\n", &flight, &error))
        << error;
    EXPECT_TRUE(flight.moves.empty());
}

TEST(FlightFile, SteeringMovesTheCameraAsTheViewerDoes) {
    // Right moves the eye right, up (a negative dy) moves it forward; both wrap at 65536.
    const struct {
        std::int32_t x, y;
        FlightMove move;
        std::int32_t to_x, to_y;
    } cases[] = {
        {1000, 1000, FlightMove{10, -5, 0}, 1010, 1005},
        {1000, 1000, FlightMove{-10, 5, 0}, 990, 995},
        {5, 1000, FlightMove{-10, 100, 0}, 65531, 900},
        {65535, 0, FlightMove{1, 1, 0}, 0, 65535},
        {0, 0, FlightMove{65535, -65535, 0}, 65535, 65535},
        {100, 100, FlightMove{-65535, 65535, 0}, 101, 101},
    };
    // In the third row x is 5 - 10 = -5, which wraps to 65531, while y is 1000 - 100 = 900. In the
    // last, x is 100 - 65535 = -65435, and adding 65536 gives 101; y subtracts the same 65535 and
    // also ends at 101.
    for (const auto& c : cases) {
        std::int32_t x = c.x;
        std::int32_t y = c.y;
        steer_by_move(&x, &y, c.move);
        EXPECT_EQ(x, c.to_x) << c.x << "," << c.y << " by " << c.move.dx << "," << c.move.dy;
        EXPECT_EQ(y, c.to_y) << c.x << "," << c.y << " by " << c.move.dx << "," << c.move.dy;
    }
}

const std::string HEADER = "mirn-flight 1\ntick 7\nscreen 640 480\nscale 1\n"; // lines 1-4
// The refusal for a line after the header that is neither a valid move nor a valid end. It stops
// after "got " so that each case can add the offending line in its quotes.
const std::string STEP_FORM =
    "expected 'move DX DY MS or end MS, DX and DY -65535..65535, MS 0..4294967295', got ";

struct BadFlight {
    const char* name;
    std::string text;
    std::string error;
};

// gtest finds this by the argument's type and prints the case's name in place of a dump of its
// bytes.
void PrintTo(const BadFlight& c, std::ostream* os) {
    *os << c.name;
}

const BadFlight bad_flights[] = {
    {"Empty", "", "line 1: the file ends here; expected mirn-flight 1"},
    {"OtherVersion", "mirn-flight 2\ntick 7\n",
     "line 1: flight file version 2; this program reads version 1"},
    {"NotAFlight", "P6\n3 2\n255\n",
     "line 1: not a flight file: expected 'mirn-flight 1', got 'P6'"},
    {"WindowsLineEnds", "mirn-flight 1\r\ntick 7\r\n",
     "line 1: ends in a carriage return: the file has CR LF (Windows) line ends; a flight file's "
     "lines end in LF alone"},
    {"OneWindowsLineEndLater", HEADER + "move 1 1 3\nmove 1 1 4\r\nend 5\n",
     "line 6: ends in a carriage return: the file has CR LF (Windows) line ends; a flight file's "
     "lines end in LF alone"},
    {"CarriageReturnInsideALine", HEADER + "move 1 1\r 3\n",
     "line 5: " + STEP_FORM + "'move 1 1? 3'"},
    {"NoTick", "mirn-flight 1\nscreen 640 480\n",
     "line 2: expected 'tick T, T 0..4294967295', got 'screen 640 480'"},
    {"TickPast32Bits", "mirn-flight 1\ntick 4294967296\n",
     "line 2: expected 'tick T, T 0..4294967295', got 'tick 4294967296'"},
    {"TickNegative", "mirn-flight 1\ntick -7\n",
     "line 2: expected 'tick T, T 0..4294967295', got 'tick -7'"},
    {"TickHex", "mirn-flight 1\ntick 0x10\n",
     "line 2: expected 'tick T, T 0..4294967295', got 'tick 0x10'"},
    {"ScreenOneNumber", "mirn-flight 1\ntick 7\nscreen 640\n",
     "line 3: expected 'screen W H, each 1..65535', got 'screen 640'"},
    {"ScreenZeroWide", "mirn-flight 1\ntick 7\nscreen 0 480\n",
     "line 3: expected 'screen W H, each 1..65535', got 'screen 0 480'"},
    {"ScalePastSixteen", "mirn-flight 1\ntick 7\nscreen 640 480\nscale 17\n",
     "line 4: expected 'scale N, N 1..16', got 'scale 17'"},
    {"CameraOneNumber", HEADER + "camera 5\n",
     "line 5: expected 'camera X Y, each 0..65535', got 'camera 5'"},
    {"CameraAlone", HEADER + "camera\n",
     "line 5: expected 'camera X Y, each 0..65535', got 'camera'"},
    {"CameraPastTheRange", HEADER + "camera 65536 0\n",
     "line 5: expected 'camera X Y, each 0..65535', got 'camera 65536 0'"},
    {"CameraNegative", HEADER + "camera 0 -1\n",
     "line 5: expected 'camera X Y, each 0..65535', got 'camera 0 -1'"},
    {"CameraInHex", HEADER + "camera 0x10 5\n",
     "line 5: expected 'camera X Y, each 0..65535', got 'camera 0x10 5'"},
    {"CameraThreeNumbers", HEADER + "camera 1 2 3\n",
     "line 5: expected 'camera X Y, each 0..65535', got 'camera 1 2 3'"},
    // Only right after the header, and once.
    {"CameraTwice", HEADER + "camera 1 2\ncamera 1 2\nend 3\n",
     "line 6: " + STEP_FORM + "'camera 1 2'"},
    {"CameraAfterAMove", HEADER + "move 1 1 3\ncamera 1 2\nend 3\n",
     "line 6: " + STEP_FORM + "'camera 1 2'"},
    {"CameraBeforeTheScale", "mirn-flight 1\ntick 7\nscreen 640 480\ncamera 1 2\n",
     "line 4: expected 'scale N, N 1..16', got 'camera 1 2'"},
    {"CameraWithoutTheRest", HEADER + "camera 1 2\n",
     "line 6: the file ends here; expected move DX DY MS or end MS, DX and DY -65535..65535, MS "
     "0..4294967295"},
    {"MoveMissingTime", HEADER + "move 1 2\n", "line 5: " + STEP_FORM + "'move 1 2'"},
    {"MoveTwoSpaces", HEADER + "move 1  2 3\n", "line 5: " + STEP_FORM + "'move 1  2 3'"},
    {"MoveTrailingSpace", HEADER + "move 1 2 3 \n", "line 5: " + STEP_FORM + "'move 1 2 3 '"},
    {"MoveOffsetPastRange", HEADER + "move 65536 0 3\n",
     "line 5: " + STEP_FORM + "'move 65536 0 3'"},
    {"MoveMinusZero", HEADER + "move -0 1 3\n", "line 5: " + STEP_FORM + "'move -0 1 3'"},
    {"MoveTimeNegative", HEADER + "move 1 1 -3\n", "line 5: " + STEP_FORM + "'move 1 1 -3'"},
    {"UnknownWord", HEADER + "move 1 1 3\njump 1 1 4\n", "line 6: " + STEP_FORM + "'jump 1 1 4'"},
    {"EmptyLine", HEADER + "\nend 5\n", "line 5: " + STEP_FORM + "''"},
    {"NulInALine", HEADER + std::string("move 1\0 1 3\n", 12),
     "line 5: " + STEP_FORM + "'move 1? 1 3'"},
    {"TimeGoesBack", HEADER + "move 1 1 1500\nmove 1 1 1000\n",
     "line 6: 1000 ms is earlier than the 1500 ms before it"},
    {"EndBeforeTheLastMove", HEADER + "move 1 1 1500\nend 1499\n",
     "line 6: 1499 ms is earlier than the 1500 ms before it"},
    {"NoEnd", HEADER + "move 1 1 3\n",
     "line 6: the file ends here; expected move DX DY MS or end MS, DX and DY -65535..65535, MS "
     "0..4294967295"},
    {"EndWithoutNewline", HEADER + "end 5",
     "line 5: the file ends inside this line (no newline after 'end 5')"},
    {"SomethingAfterTheEnd", HEADER + "end 5\nmove 1 1 6\n",
     "line 6: nothing may follow the end line"},
    {"BlankLineAfterTheEnd", HEADER + "end 5\n\n", "line 6: nothing may follow the end line"},
    {"OverlongLine", HEADER + "move 1 1 " + std::string(200, '1') + "\n",
     "line 5: longer than 100 characters"},
};

class FlightFileBad : public testing::TestWithParam<BadFlight> {};

TEST_P(FlightFileBad, IsRefusedNamingTheLine) {
    const BadFlight& c = GetParam();
    Flight flight;
    std::string error;
    EXPECT_FALSE(read_text(c.text, &flight, &error));
    // The whole message is compared, so a change of wording in the reader needs the same change in
    // the table.
    EXPECT_EQ(error, c.error);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FlightFileBad, testing::ValuesIn(bad_flights),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlightFile, NothingIsHandedOnAfterAFault) {
    // The end is announced only once the whole file is known to be sound.
    Flight flight;
    std::string error;
    bool ended = false;
    const std::string text = HEADER + "move 1 1 3\nend 5\nextra\n";
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    FlightVisitor visitor;
    visitor.on_header = [](const FlightHeader&) { return true; };
    visitor.on_move = [](const FlightMove&) { return true; };
    // The assignment both records the call and returns true, the answer that lets reading go on.
    visitor.on_end = [&](std::uint32_t) { return ended = true; };
    EXPECT_FALSE(read_flight(in, visitor, &error));
    std::fclose(in);
    EXPECT_FALSE(ended);
}

TEST(FlightFile, AVisitorCanStopTheReading) {
    std::string error;
    int moves = 0;
    const std::string text = HEADER + "move 1 1 3\nmove 1 1 4\nend 5\n";
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    FlightVisitor visitor;
    visitor.on_header = [](const FlightHeader&) { return true; };
    // The first move raises the count to 1, and 1 < 1 is false, so the visitor asks to stop there.
    // A count of 1 afterwards shows that the second move was not handed over.
    visitor.on_move = [&](const FlightMove&) { return ++moves < 1; };
    visitor.on_end = [](std::uint32_t) { return true; };
    EXPECT_FALSE(read_flight(in, visitor, &error));
    std::fclose(in);
    EXPECT_EQ(moves, 1);
    // A stop by the visitor returns false just as a fault does; the empty error is what tells the
    // two apart.
    EXPECT_EQ(error, "");
}

TEST(FlightFile, FilesAreNamedInTheirErrors) {
    ScratchFolder folder;
    Flight flight;
    std::string error;
    EXPECT_FALSE(read_flight_file(folder / "missing.flight", &flight, &error));
    EXPECT_EQ(error, "cannot read " + (folder / "missing.flight") + ": No such file or directory");
    write_file(folder / "bad.flight", "mirn-flight 3\n");
    EXPECT_FALSE(read_flight_file(folder / "bad.flight", &flight, &error));
    // The slash binds tighter than the plus, so the path is joined first and the message added to
    // it. The error string still held the first failure, so this also shows that a new message
    // replaces the old one.
    EXPECT_EQ(error, folder / "bad.flight" + ": line 1: flight file version 3; this program reads "
                                             "version 1");
}

} // namespace
