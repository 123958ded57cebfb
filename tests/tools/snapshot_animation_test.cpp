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
        std::uint64_t from_ms;
        std::uint64_t to_ms;
        int delay_cs;
    } cases[] = {
        {0, 1004, 100},
        {1004, 1016, 2},
        {1016, 1016, 0},
        {0, 4, 0},
        {0, 5, 1},
        {5, 14, 0},
        {14, 15, 1},
        {0, 655344, 65534},
        {0, 655345, 65535},
        {0, 655355, 65535},
        {0, 4294967295, 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame_delay_cs(c.from_ms, c.to_ms), c.delay_cs) << c.from_ms << " to " << c.to_ms;
    }
}

TEST(FrameDelay, RoundingDoesNotPileUp) {
    // 1,000 frames 33 ms apart last 33.000 s: 3300 cs, not 1,000 frames of 3 cs.
    int total = 0;
    for (std::uint64_t frame = 0; frame < 1000; ++frame) {
        total += frame_delay_cs(frame * 33, (frame + 1) * 33);
    }
    EXPECT_EQ(total, 3300);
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
    {"Flight",
     {"--flight", "@/flight.txt", "-o", "@/out.gif"},
     "mirn-flight 1\ntick 4660\nscreen 640 480\nscale 1\nmove 10 -5 1004\nmove -3 7 1016\n"
     "move 0 1 1016\nend 3333\n",
     1,
     {{4660, 1000, 1000}, {4660, 1010, 1005}, {4660, 1007, 998}, {4660, 1007, 997}},
     {100, 2, 0, 231}},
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

} // namespace
