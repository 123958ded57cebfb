// The GIF writer on frames made for the purpose: each frame after the first is stored as the
// rectangle that changed, with the unchanged pixels inside it transparent where that is smaller,
// and every frame decoded back with giflib, drawn over the one before, is exactly what was given.
#include "tests/support/gif_frames.h"
#include "tests/support/test_files.h"
#include "tools/image_gif.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

using Indices = std::vector<std::uint8_t>;

// A busy picture: neighbouring pixels differ, so a rectangle of it compresses poorly.
Indices busy_frame(unsigned seed) {
    Indices frame(WIDTH * HEIGHT);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint8_t>((i * 2654435761u + seed) >> 7);
    }
    return frame;
}

// Colour entry n is grey n, so decoded colours name their entries.
void grey_table(std::uint32_t (&colours)[GIF_COLOURS]) {
    for (std::uint32_t entry = 0; entry < GIF_COLOURS; ++entry) {
        colours[entry] = entry << 16 | entry << 8 | entry;
    }
}

std::vector<std::uint8_t> as_rgb(const Indices& frame) {
    std::vector<std::uint8_t> rgb;
    for (const std::uint8_t entry : frame) {
        rgb.insert(rgb.end(), {entry, entry, entry});
    }
    return rgb;
}

struct Stored {
    int left;
    int top;
    int width;
    int height;
    bool transparent;
};

TEST(GifAnimation, StoresWhatChangedAndDecodesToEveryFrameExactly) {
    const Indices first = busy_frame(1);
    Indices one_pixel = first;
    one_pixel[7 * WIDTH + 5] ^= 0x55;
    // Changes in three rows, each further out than the one before on one side or the other.
    Indices widening = one_pixel;
    widening[12 * WIDTH + 20] ^= 0x33;
    widening[30 * WIDTH + 2] ^= 0x33;
    widening[34 * WIDTH + 9] ^= 0x33;
    Indices corners = widening;
    corners[0] ^= 0x0F;
    corners[WIDTH * HEIGHT - 1] ^= 0xF0;
    Indices every_pixel(WIDTH * HEIGHT);
    for (std::size_t i = 0; i < every_pixel.size(); ++i) {
        // Every entry used, each pixel different from the one before it was.
        every_pixel[i] = static_cast<std::uint8_t>(corners[i] + 1 + i % 3);
    }
    const struct {
        const char* name;
        Indices frame;
        Stored stored;
    } frames[] = {
        {"first, whole", first, {0, 0, WIDTH, HEIGHT, false}},
        {"one pixel changed", one_pixel, {5, 7, 1, 1, false}},
        {"nothing changed", one_pixel, {0, 0, 1, 1, true}},
        {"three rows changed", widening, {2, 12, 19, 23, true}},
        {"two corners changed", corners, {0, 0, WIDTH, HEIGHT, true}},
        {"every pixel changed", every_pixel, {0, 0, WIDTH, HEIGHT, false}},
    };
    ScratchFolder folder;
    std::uint32_t colours[GIF_COLOURS];
    grey_table(colours);
    GifAnimation animation;
    std::string error;
    ASSERT_TRUE(begin_gif_animation(folder / "out.gif", WIDTH, HEIGHT, colours, &animation, &error))
        << error;
    int delay = 1;
    for (const auto& f : frames) {
        ASSERT_TRUE(add_gif_frame(&animation, f.frame.data(), delay++, &error)) << error;
    }
    ASSERT_TRUE(finish_gif_animation(&animation, &error)) << error;
    EXPECT_EQ(folder.entries(), std::set<std::string>{"out.gif"});

    GifFrames gif;
    ASSERT_TRUE(read_gif_frames(folder / "out.gif", &gif, &error)) << error;
    ASSERT_EQ(gif.rgb.size(), std::size(frames));
    EXPECT_TRUE(gif.loops_for_ever);
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        const auto& expected = frames[f];
        EXPECT_TRUE(gif.rgb[f] == as_rgb(expected.frame)) << expected.name << " decodes otherwise";
        EXPECT_EQ(gif.delays_cs[f], static_cast<int>(f) + 1) << expected.name;
        const GifImageDesc& stored = gif.stored[f];
        EXPECT_EQ(stored.Left, expected.stored.left) << expected.name;
        EXPECT_EQ(stored.Top, expected.stored.top) << expected.name;
        EXPECT_EQ(stored.Width, expected.stored.width) << expected.name;
        EXPECT_EQ(stored.Height, expected.stored.height) << expected.name;
        EXPECT_EQ(gif.transparent[f] >= 0, expected.stored.transparent) << expected.name;
    }
}

// The transparent entry of a frame is the lowest one that no changed pixel of its rectangle uses:
// pixels that did not change may hold any entry, the transparent one included.
TEST(GifAnimation, TransparentEntryIsTheLowestNoChangedPixelUses) {
    const struct {
        const char* name;
        std::uint8_t first_corner; // the values the two changed corners get
        std::uint8_t last_corner;
        int transparent;
    } cases[] = {
        {"neither uses entry 0", 1, 2, 0},
        {"entries 0 and 1 used", 0, 1, 2},
        {"entries 0 and 2 used", 2, 0, 1},
    };
    for (const auto& c : cases) {
        Indices first = busy_frame(7);
        first[0] = 200; // neither corner holds a value it gets
        first[WIDTH * HEIGHT - 1] = 201;
        first[WIDTH + 1] = 0; // unchanged pixels inside the rectangle use entries 0..2
        first[WIDTH + 2] = 1;
        first[WIDTH + 3] = 2;
        Indices second = first;
        second[0] = c.first_corner;
        second[WIDTH * HEIGHT - 1] = c.last_corner;
        ScratchFolder folder;
        std::uint32_t colours[GIF_COLOURS];
        grey_table(colours);
        GifAnimation animation;
        std::string error;
        ASSERT_TRUE(
            begin_gif_animation(folder / "out.gif", WIDTH, HEIGHT, colours, &animation, &error))
            << error;
        ASSERT_TRUE(add_gif_frame(&animation, first.data(), 1, &error)) << error;
        ASSERT_TRUE(add_gif_frame(&animation, second.data(), 1, &error)) << error;
        ASSERT_TRUE(finish_gif_animation(&animation, &error)) << error;
        GifFrames gif;
        ASSERT_TRUE(read_gif_frames(folder / "out.gif", &gif, &error)) << error;
        ASSERT_EQ(gif.rgb.size(), 2u) << c.name;
        EXPECT_EQ(gif.transparent[1], c.transparent) << c.name;
        EXPECT_TRUE(gif.rgb[1] == as_rgb(second))
            << c.name << ": the second frame decodes otherwise";
    }
}

TEST(GifAnimation, AbandonedOrNeverGivenAFrameLeavesNothing) {
    ScratchFolder folder;
    std::uint32_t colours[GIF_COLOURS];
    grey_table(colours);
    const Indices frame = busy_frame(2);
    std::string error;
    GifAnimation abandoned;
    ASSERT_TRUE(begin_gif_animation(folder / "a.gif", WIDTH, HEIGHT, colours, &abandoned, &error));
    ASSERT_TRUE(add_gif_frame(&abandoned, frame.data(), 4, &error)) << error;
    abandon_gif_animation(&abandoned);
    GifAnimation empty;
    ASSERT_TRUE(begin_gif_animation(folder / "b.gif", WIDTH, HEIGHT, colours, &empty, &error));
    EXPECT_FALSE(finish_gif_animation(&empty, &error));
    EXPECT_EQ(error, "cannot write " + folder / "b.gif" + ": an animation needs a frame");
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
