// The preview's reduction: the factor for a window's size on both sides of each limit, where the
// reduced frame sits, and the block means with their rounding, range and the edges left out.
#include "windows_screensaver/preview_reduction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct LayoutCase {
    int window_width;
    int window_height;
    PreviewLayout layout; // factor, width, height, left, top, stride
};

TEST(PreviewReduction, FactorIsTheLeastThatFits) {
    const LayoutCase cases[] = {
        {256, 200, {1, 256, 200, 0, 0, 768}},
        {300, 230, {1, 256, 200, 22, 15, 768}},
        {255, 200, {2, 128, 100, 63, 50, 384}}, // one column short of factor 1
        {256, 199, {2, 128, 100, 64, 49, 384}}, // one row short
        {152, 112, {2, 128, 100, 12, 6, 384}},  // the usual preview
        {128, 100, {2, 128, 100, 0, 0, 384}},
        {127, 100, {3, 85, 66, 21, 17, 256}}, // 85 * 3 = 255 bytes, padded to 256
        {128, 99, {3, 85, 66, 21, 16, 256}},
        {100, 60, {4, 64, 50, 18, 5, 192}},
        {1, 200, {256, 1, 0, 0, 100, 4}}, // no whole row of blocks: nothing to show
        {0, 200, {0, 0, 0, 0, 0, 0}},
        {200, -1, {0, 0, 0, 0, 0, 0}},
    };
    for (const LayoutCase& c : cases) {
        const PreviewLayout got = preview_layout(c.window_width, c.window_height);
        const PreviewLayout& want = c.layout;
        SCOPED_TRACE(testing::Message() << c.window_width << " x " << c.window_height);
        EXPECT_EQ(got.factor, want.factor);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.stride, want.stride);
        if (got.factor != 0) {
            EXPECT_LE(got.width, c.window_width);
            EXPECT_LE(got.height, c.window_height);
        }
    }
}

void paint(Frame* frame, int x, int y, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    std::uint8_t* p = frame->bytes + y * FRAME_STRIDE + x * 3;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

TEST(PreviewReduction, FactorOneCopiesTheFrame) {
    static Frame frame;
    for (int i = 0; i < FRAME_BYTES; ++i) {
        frame.bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 768);
    }
    const PreviewLayout layout = preview_layout(FRAME_WIDTH, FRAME_HEIGHT);
    std::vector<std::uint8_t> reduced(PREVIEW_MAX_BYTES, 0xAA);
    reduce_frame(frame, layout, reduced.data());
    EXPECT_EQ(std::memcmp(reduced.data(), frame.bytes, FRAME_BYTES), 0);
}

TEST(PreviewReduction, EachPixelIsItsBlocksMeanRoundedDown) {
    static Frame frame;
    std::memset(frame.bytes, 0, FRAME_BYTES);
    // Factor 2, the block of preview pixel (0, 0): blue 0+0+0+3 = 3 -> 0 (down, not nearest);
    // green all 255 -> 255 (no overflow); red 10+20+30+41 = 101 -> 25.
    paint(&frame, 0, 0, 0, 255, 10);
    paint(&frame, 1, 0, 0, 255, 20);
    paint(&frame, 0, 1, 0, 255, 30);
    paint(&frame, 1, 1, 3, 255, 41);
    // The next block across, (1, 0), holds one pixel of blue 8: 8 / 4 = 2.
    paint(&frame, 3, 1, 8, 0, 0);
    const PreviewLayout layout = preview_layout(152, 112);
    ASSERT_EQ(layout.factor, 2);
    std::vector<std::uint8_t> reduced(PREVIEW_MAX_BYTES, 0xAA);
    reduce_frame(frame, layout, reduced.data());
    const std::uint8_t first[6] = {0, 255, 25, 2, 0, 0};
    EXPECT_EQ(std::memcmp(reduced.data(), first, 6), 0);
    // The second row of blocks starts one stride on, untouched by the first row's pixels.
    EXPECT_EQ(reduced[layout.stride], 0);
}

TEST(PreviewReduction, BlocksCutByTheEdgesAreLeftOutAndPaddingIsBlack) {
    static Frame frame;
    std::memset(frame.bytes, 0, FRAME_BYTES);
    // At factor 3 the last column (255) and the last two rows (198, 199) belong to no block.
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        paint(&frame, 255, y, 255, 255, 255);
    }
    for (int x = 0; x < FRAME_WIDTH; ++x) {
        paint(&frame, x, 198, 255, 255, 255);
        paint(&frame, x, 199, 255, 255, 255);
    }
    // The last whole block's corner, (254, 197), counts: blue 9 over nine pixels is 1.
    paint(&frame, 254, 197, 9, 0, 0);
    const PreviewLayout layout = preview_layout(127, 100);
    ASSERT_EQ(layout.factor, 3);
    std::vector<std::uint8_t> reduced(PREVIEW_MAX_BYTES, 0xAA);
    reduce_frame(frame, layout, reduced.data());
    for (int y = 0; y < layout.height; ++y) {
        const std::uint8_t* row = reduced.data() + y * layout.stride;
        for (int byte = 0; byte < layout.stride; ++byte) {
            const bool last_blue = y == layout.height - 1 && byte == (layout.width - 1) * 3;
            EXPECT_EQ(row[byte], last_blue ? 1 : 0) << "row " << y << " byte " << byte;
        }
    }
}

} // namespace
