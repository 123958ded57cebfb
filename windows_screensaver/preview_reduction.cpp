// The preview's reduced frame (preview_reduction.h says the rule).
#include "windows_screensaver/preview_reduction.h"

#include "common/view_placement.h"

namespace {

// The least whole n with size / n <= room: size / room rounded up.
int least_factor(int size, int room) {
    // At size 200 and room 112 this is 311 / 112 = 2; room must be above 0, which preview_layout
    // checks first.
    return (size + room - 1) / room;
}

} // namespace

PreviewLayout preview_layout(int window_width, int window_height) {
    if (window_width <= 0 || window_height <= 0) {
        return {0, 0, 0, 0, 0, 0};
    }
    const int across = least_factor(FRAME_WIDTH, window_width);
    const int down = least_factor(FRAME_HEIGHT, window_height);
    // The larger factor fits both axes: a 100 x 150 window needs 3 across and 2 down, so 3 gives
    // 85 x 66.
    const int factor = across > down ? across : down;
    const int width = FRAME_WIDTH / factor;
    const int height = FRAME_HEIGHT / factor;
    // At width 85 the 255 bytes of pixels round up to a stride of 256, one byte of padding.
    return {factor,
            width,
            height,
            view_start(window_width, width),
            view_start(window_height, height),
            (width * 3 + 3) & ~3};
}

void reduce_frame(const Frame& frame, const PreviewLayout& layout, std::uint8_t* pixels) {
    const int n = layout.factor;
    // Factor 0 makes this 0, but preview_layout then gives height 0 too, so the division below is
    // not reached.
    const std::uint32_t block = static_cast<std::uint32_t>(n * n);
    for (int y = 0; y < layout.height; ++y) {
        std::uint8_t* out = pixels + y * layout.stride;
        for (int x = 0; x < layout.width; ++x) {
            std::uint32_t sum[3] = {0, 0, 0};
            for (int row = y * n; row < y * n + n; ++row) {
                // Stays inside the frame, as width * n is at most FRAME_WIDTH and height * n at
                // most FRAME_HEIGHT.
                const std::uint8_t* in = frame.bytes + row * FRAME_STRIDE + x * n * 3;
                for (int column = 0; column < n; ++column) {
                    sum[0] += in[column * 3];
                    sum[1] += in[column * 3 + 1];
                    sum[2] += in[column * 3 + 2];
                }
            }
            for (int channel = 0; channel < 3; ++channel) {
                out[x * 3 + channel] = static_cast<std::uint8_t>(sum[channel] / block);
            }
        }
        // The row's padding is black too, never left as it was.
        for (int pad = layout.width * 3; pad < layout.stride; ++pad) {
            out[pad] = 0;
        }
    }
}
