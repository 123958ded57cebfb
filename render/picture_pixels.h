// The frame, the palette and the maps as the pixels of a picture, for the tools' image files and
// the pages' canvases alike: colours in the order red, green, blue (rgb, three bytes a pixel) or
// red, green, blue, 255 (rgba, four bytes, opaque, as a canvas takes them), and the shade and
// cloud maps stretched over the grey scale so that their relief can be seen. Every function
// writes into memory its caller owns, left to right.
#pragma once

#include "world/world_state.h"

#include <cstdint>

enum class PixelOrder : std::uint8_t {
    rgb,  // red, green, blue
    rgba, // red, green, blue, 255
};

constexpr int bytes_per_pixel(PixelOrder order) {
    return order == PixelOrder::rgb ? 3 : 4;
}

// Writes `count` pixels of a frame (three bytes each: blue, green, red, as world_state.h lays
// them out) starting at `frame_bytes`, as count * bytes_per_pixel(order) bytes at out.
void frame_pixels(const std::uint8_t* frame_bytes, int count, PixelOrder order, std::uint8_t* out);

// Writes `count` colours (0x00RRGGBB; the fourth byte is ignored) as pixels at out.
void colour_pixels(const Colour* colours, int count, PixelOrder order, std::uint8_t* out);

// Writes the palette as a strip of `rows` rows alike, PALETTE_SIZE pixels each (entry 0 on the
// left): PALETTE_SIZE * rows * bytes_per_pixel(order) bytes at out.
void palette_strip_pixels(const Colour* palette, int rows, PixelOrder order, std::uint8_t* out);

// The world's four maps, in the order the pages and the snapshot tool list them.
enum class MapName : std::uint8_t {
    height, // the raw relief as grown, 0..255
    smooth, // the smoothed relief, 0..255
    shade,  // the slope shade, SHADE_MIN..SHADE_MAX
    cloud,  // the cloud ceiling's palette entries, CLOUD_MIN..CLOUD_MAX
};
inline constexpr int MAP_NAMES = 4;

// The map's name as the pages and mirn-snapshot --map call it: "height", "smooth", ...
const char* map_name(MapName map);

// A sample of `map` spread linearly from its range (above) over 0..255, rounding down: the
// least value gives 0 and the largest 255; a value outside the range counts as its nearer end.
// The heights already span 0..255 and stay as they are.
std::uint8_t stretched_sample(MapName map, std::uint8_t sample);
