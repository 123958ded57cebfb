// Animated pictures: the real mirn-snapshot writes a glide or a recorded flight as a GIF whose
// every frame, decoded back with giflib, is the renderer's view for its camera, shown for the
// recorded time with the rounding carried. (Bad flight files are among the tool's bad inputs in
// snapshot_tool_test.cpp.)
#include "tests/support/gif_frames.h"
#include "tests/tools/snapshot_support.h"
#include "tools/snapshot_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FrameDelay, RoundsEachTimeAndTakesTheDifference) {
    const struct {
        std::uint64_t from_us;
        std::uint64_t to_us;
        std::uint64_t delay_cs;
    } cases[] = {
        {0, 1004000, 100},
        {1004000, 1016000, 2},
        {1016000, 1016000, 0},
        {0, 4000, 0},
        {0, 4999, 0},
        {0, 5000, 1},
        {4999, 5000, 1},
        {5000, 14999, 0},
        {14999, 15000, 1},
        {0, 655344000, 65534},
        {0, 655345000, 65535},
        // Past what one GIF frame holds: the writer carries the rest on in repeats.
        {0, 655355000, 65536},
        {0, 4294967295000, 429496730},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame_delay_cs(c.from_us, c.to_us), c.delay_cs) << c.from_us << " to " << c.to_us;
    }
}

TEST(FrameDelay, RoundingDoesNotPileUp) {
    // 1,000 frames 33 ms apart last 33.000 s: 3300 cs, not 1,000 frames of 3 cs; and 30 frames a
    // second, 33 1/3 ms apart (rounded down to the microsecond), last 100 cs a second.
    std::uint64_t total = 0;
    for (std::uint64_t frame = 0; frame < 1000; ++frame) {
        total += frame_delay_cs(frame * 33000, (frame + 1) * 33000);
    }
    EXPECT_EQ(total, 3300u);
    total = 0;
    for (std::uint64_t frame = 0; frame < 300; ++frame) {
        total += frame_delay_cs(frame * 1000000 / 30, (frame + 1) * 1000000 / 30);
    }
    EXPECT_EQ(total, 1000u);
}

GifFrames decoded_gif(const std::string& path) {
    GifFrames gif;
    std::string error;
    EXPECT_TRUE(read_gif_frames(path, &gif, &error)) << error;
    return gif;
}

// The view enlarged to scale x scale blocks, as the tool's frames are.
std::vector<std::uint8_t> enlarged_rgb(const Viewpoint& v, int scale) {
    return enlarged(DecodedImage{FRAME_WIDTH, FRAME_HEIGHT, 3, rendered_rgb(v)}, scale).pixels;
}

struct AnimationCase {
    const char* name;
    Arguments arguments; // writes @/out.gif
    const char* flight;  // written to @/flight.txt first, when not null
    int scale;
    std::vector<Viewpoint> frames; // the camera of every frame, worked out by hand
    std::vector<int> delays_cs;
};

void PrintTo(const AnimationCase& c, std::ostream* os) {
    *os << c.name;
}

const AnimationCase animation_cases[] = {
    {"GlideForward",
     {"--tick", "77", "--glide", "0,16", "--frames", "3", "-o", "@/out.gif"},
     nullptr,
     1,
     {{77, 1000, 1000}, {77, 1000, 1016}, {77, 1000, 1032}},
     {4, 4, 4}},
    {"GlideWrapsBothWays",
     {"--tick", "0x1234", "--camera", "65530,5", "--glide", "4,-8", "--frames", "3", "-o",
      "@/out.gif"},
     nullptr,
     1,
     {{0x1234, 65530, 5}, {0x1234, 65534, 65533}, {0x1234, 2, 65525}},
     {4, 4, 4}},
    {"GlideScaled",
     {"--tick", "5", "--scale", "2", "--glide", "1,1", "--frames", "2", "-o", "@/out.gif"},
     nullptr,
     2,
     {{5, 1000, 1000}, {5, 1001, 1001}},
     {4, 4}},
    // Up (negative dy) moves the eye forward; two moves in the same instant are two frames.
    // Move by move (--fps 0), the views as the viewer drew them.
    {"FlightMoveByMove",
     {"--flight", "@/flight.txt", "--fps", "0", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\nmove 10 -5 1004\nmove -3 7 1016\n"
     "move 0 1 1016\nend 3333\n",
     1,
     {{4660, 1000, 1000}, {4660, 1010, 1005}, {4660, 1007, 998}, {4660, 1007, 997}},
     {100, 2, 0, 231}},
    // The same flight at the default 25 a second: instants 0, 40, .. 3320 ms; the moves at 1004
    // and 1016 are first seen at 1040, and the view then stays until the end.
    {"FlightSampledByDefault",
     {"--flight", "@/flight.txt", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\nmove 10 -5 1004\nmove -3 7 1016\n"
     "move 0 1 1016\nend 3333\n",
     1,
     {{4660, 1000, 1000}, {4660, 1007, 997}},
     {104, 229}},
    // Instants 0, 100, .. 400 ms: a move at an instant is seen at it; the view at 300 is the one at
    // 200 shown for longer; the last frame lasts until the end at 420.
    {"FlightSampledAtTenASecond",
     {"--flight", "@/flight.txt", "--fps", "10", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\nmove 10 -5 50\nmove -3 7 100\n"
     "move 0 1 150\nmove 5 0 340\nend 420\n",
     1,
     {{4660, 1000, 1000}, {4660, 1007, 998}, {4660, 1007, 997}, {4660, 1012, 997}},
     {10, 10, 20, 2}},
    // Instants 33 1/3 ms apart: a move at 33 ms is before the second, one at 34 ms after it; the
    // move at 67 ms comes after the last instant before the end, and is never seen.
    {"FlightSampledAtThirtyASecond",
     {"--flight", "@/flight.txt", "--fps", "30", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 9\nscreen 640 480\nscale 1\nmove 4 0 33\nmove 0 -4 34\n"
     "move 1 1 67\nend 100\n",
     1,
     {{9, 1000, 1000}, {9, 1004, 1000}, {9, 1004, 1004}},
     {3, 4, 3}},
    {"FlightSampledAtTheMost",
     {"--flight", "@/flight.txt", "--fps", "100", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 9\nscreen 640 480\nscale 1\nmove 1 0 5\nmove 1 0 10\nmove 1 0 15\n"
     "end 30\n",
     1,
     {{9, 1000, 1000}, {9, 1002, 1000}, {9, 1003, 1000}},
     {1, 1, 1}},
    {"FlightSampledAtTheLeast",
     {"--flight", "@/flight.txt", "--fps", "1", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 9\nscreen 640 480\nscale 1\nmove 1 0 999\nmove 1 0 1000\nend 2500\n",
     1,
     {{9, 1000, 1000}, {9, 1002, 1000}},
     {100, 150}},
    // A flight from a camera of its own (mirn --camera X,Y --record): its views start there.
    {"FlightFromTheCameraItNames",
     {"--flight", "@/flight.txt", "--fps", "0", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\ncamera 2000 3000\nmove 10 -5 1004\n"
     "end 2000\n",
     1,
     {{4660, 2000, 3000}, {4660, 2010, 3005}},
     {100, 100}},
    {"FlightFromTheCameraItNamesSampled",
     {"--flight", "@/flight.txt", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\ncamera 65535 0\nmove 1 -1 40\nend 80\n",
     1,
     {{4660, 65535, 0}, {4660, 0, 1}},
     {4, 4}},
    // A flight that ends as it starts still has its one view, after the moves made at 0 ms.
    {"FlightOfNoLength",
     {"--flight", "@/flight.txt", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 9\nscreen 640 480\nscale 1\nmove 3 0 0\nend 0\n",
     1,
     {{9, 1003, 1000}},
     {0}},
    // A move that leaves the view as it was is no frame of its own: the view before lasts longer.
    {"FlightMoveByMoveMergesARepeatedView",
     {"--flight", "@/flight.txt", "--fps", "0", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 9\nscreen 640 480\nscale 1\nmove 0 0 100\nmove 2 0 200\nend 300\n",
     1,
     {{9, 1000, 1000}, {9, 1002, 1000}},
     {20, 10}},
    // Different cameras can draw the same view: in the flat world of tick 65535 the cameras 1000,
    // 1001 and 1016 do. The same picture is still one frame, shown for longer, though the camera
    // moved (no shortcut for a camera that stands still can stand in for the comparison).
    {"FlightMoveByMoveMergesTheSameViewFromOtherCameras",
     {"--flight", "@/flight.txt", "--fps", "0", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 65535\nscreen 640 480\nscale 1\nmove 1 0 100\nmove 15 0 200\n"
     "end 300\n",
     1,
     {{65535, 1016, 1000}},
     {30}},
    {"FlightSampledMergesTheSameViewFromOtherCameras",
     {"--flight", "@/flight.txt", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 65535\nscreen 640 480\nscale 1\nmove 0 -1 40\nmove 0 -15 80\n"
     "end 120\n",
     1,
     {{65535, 1000, 1016}},
     {12}},
    {"GlideMergesTheSameViewFromOtherCameras",
     {"--tick", "65535", "--glide", "1,0", "--frames", "3", "-o", "@/out.gif"},
     nullptr,
     1,
     {{65535, 1002, 1000}},
     {12}},
    // Longer than one GIF frame can be shown (655.35 s): the view goes on in a repeat.
    {"FlightStillForLongerThanAFrameHolds",
     {"--flight", "@/flight.txt", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 9\nscreen 640 480\nscale 1\nend 700000\n",
     1,
     {{9, 1000, 1000}, {9, 1000, 1000}},
     {65535, 4465}},
    {"FlightWithoutMoves",
     {"--flight", "@/flight.txt", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 99\nscreen 320 240\nscale 2\nend 2500\n",
     1,
     {{99, 1000, 1000}},
     {250}},
    {"FlightScaledInTheTool",
     {"--flight", "@/flight.txt", "--scale", "3", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 3\nscreen 640 480\nscale 1\nmove -1000 0 40\nend 80\n",
     3,
     {{3, 1000, 1000}, {3, 0, 1000}},
     {4, 4}},
};

class SnapshotAnimation : public testing::TestWithParam<AnimationCase> {};

TEST_P(SnapshotAnimation, EveryFrameIsTheRenderedViewShownForItsTime) {
    const AnimationCase& c = GetParam();
    ScratchFolder folder;
    if (c.flight != nullptr) {
        write_file(folder / "flight.txt", c.flight);
    }
    const ToolRun run = run_snapshot(c.arguments, folder);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const GifFrames gif = decoded_gif(folder / "out.gif");
    EXPECT_EQ(gif.width, FRAME_WIDTH * c.scale);
    EXPECT_EQ(gif.height, FRAME_HEIGHT * c.scale);
    EXPECT_EQ(gif.colours, 256);
    EXPECT_TRUE(gif.loops_for_ever);
    EXPECT_EQ(gif.delays_cs, c.delays_cs);
    ASSERT_EQ(gif.rgb.size(), c.frames.size());
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        EXPECT_TRUE(gif.rgb[f] == enlarged_rgb(c.frames[f], c.scale))
            << "frame " << f << " is not the view from " << c.frames[f].x << "," << c.frames[f].y;
    }
    const std::set<std::string> expected = c.flight != nullptr
                                               ? std::set<std::string>{"flight.txt", "out.gif"}
                                               : std::set<std::string>{"out.gif"};
    EXPECT_EQ(folder.entries(), expected); // no temporary left over
}

INSTANTIATE_TEST_SUITE_P(Table, SnapshotAnimation, testing::ValuesIn(animation_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// `-o -` writes the very GIF that a file would hold, to standard output, with no file anywhere.
TEST(SnapshotAnimationOnStandardOutput, IsTheGifTheFileHolds) {
    ScratchFolder folder;
    write_file(folder / "flight.txt",
               "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\nmove 10 -5 50\nend 420\n");
    const ToolRun to_file = run_snapshot({"--flight", "@/flight.txt", "-o", "@/out.gif"}, folder);
    ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
    ScratchFolder output;
    const std::string piped = output / "stdout";
    ScratchFolder capture;
    const ToolRun to_stdout = run_program(
        MIRN_SNAPSHOT_PROGRAM, resolve_arguments({"--flight", "@/flight.txt", "-o", "-"}, folder),
        capture.path, piped);
    ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.err, "");
    const std::string bytes = read_file(piped);
    EXPECT_EQ(bytes.rfind("GIF89a", 0), 0u);
    EXPECT_TRUE(bytes == read_file(folder / "out.gif"));
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"flight.txt", "out.gif"}));
}

} // namespace
