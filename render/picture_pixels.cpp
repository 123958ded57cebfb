// Pixels of pictures: the frame's blue, green, red turned round, the palette's packed colours
// spread out, and the maps' ranges stretched.
#include "render/picture_pixels.h"

namespace {

// The values a map's samples take.
struct SampleRange {
    int least;
    int largest;
};

// Indexed by the numeric value of MapName, so the entries must stay in the enum's order. In each
// range largest must exceed least, because stretched_sample divides by their difference.
constexpr SampleRange RANGES[MAP_NAMES] = {
    {0, 255}, {0, 255}, {SHADE_MIN, SHADE_MAX}, {CLOUD_MIN, CLOUD_MAX}};
constexpr const char* NAMES[MAP_NAMES] = {"height", "smooth", "shade", "cloud"};

// Leaves out[3] untouched for rgb, where that byte already belongs to the next pixel.
void put(std::uint8_t red, std::uint8_t green, std::uint8_t blue, PixelOrder order,
         std::uint8_t* out) {
    out[0] = red;
    out[1] = green;
    out[2] = blue;
    if (order == PixelOrder::rgba) {
        out[3] = 255;
    }
}

} // namespace

void frame_pixels(const std::uint8_t* frame_bytes, int count, PixelOrder order, std::uint8_t* out) {
    const int size = bytes_per_pixel(order);
    for (int pixel = 0; pixel < count; ++pixel) {
        // The source step is three bytes whatever the order; only the step through out depends on
        // it.
        const std::uint8_t* bgr = frame_bytes + pixel * 3;
        put(bgr[2], bgr[1], bgr[0], order, out + pixel * size);
    }
}

void colour_pixels(const Colour* colours, int count, PixelOrder order, std::uint8_t* out) {
    const int size = bytes_per_pixel(order);
    for (int pixel = 0; pixel < count; ++pixel) {
        const Colour colour = colours[pixel];
        // Each cast keeps the low eight bits of the shifted value, which also drops the fourth
        // byte: 0x00123456 gives 0x12, 0x34, 0x56.
        put(static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour), order, out + pixel * size);
    }
}

void palette_strip_pixels(const Colour* palette, int rows, PixelOrder order, std::uint8_t* out) {
    const int row_bytes = PALETTE_SIZE * bytes_per_pixel(order);
    for (int row = 0; row < rows; ++row) {
        colour_pixels(palette, PALETTE_SIZE, order, out + row * row_bytes);
    }
}

const char* map_name(MapName map) {
    return NAMES[static_cast<int>(map)];
}

std::uint8_t stretched_sample(MapName map, std::uint8_t sample) {
    const SampleRange range = RANGES[static_cast<int>(map)];
    // Clamping comes first so that the difference below is never negative and the result fits a
    // byte.
    const int value = sample < range.least     ? range.least
                      : sample > range.largest ? range.largest
                                               : sample;
    // Multiplying before dividing keeps the precision: in a range of 10..60, sample 35 gives 25 *
    // 255 / 50 = 127, whereas dividing first would give 0.
    return static_cast<std::uint8_t>((value - range.least) * 255 / (range.largest - range.least));
}
