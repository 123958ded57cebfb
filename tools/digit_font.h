// The tools' own pixel font: the ten decimal digits, 3 x 5 dots each, for the ticks written under
// the tiles of a contact sheet. Nothing but digits is drawn, so a label can never show a letter
// that could be misread as a number.
//
// A glyph is five bytes, one per dot row from the top; bit 2 is the left dot, bit 0 the right.
#pragma once

#include <cstdint>

inline constexpr int DIGIT_DOTS_WIDE = 3; // dots per glyph row
inline constexpr int DIGIT_DOTS_HIGH = 5; // dot rows per glyph
inline constexpr int DIGIT_GAP_DOTS = 1;  // empty dots between two glyphs

// The glyphs of '0'..'9'.
extern const std::uint8_t DIGIT_GLYPHS[10][DIGIT_DOTS_HIGH];

// Width in pixels of `count` digits drawn with dots of dot_size x dot_size pixels.
int digits_width(int count, int dot_size);

// Writes the digits of `digits` (only '0'..'9'; anything else stops the text) into an RGB image
// (3 bytes a pixel, `stride` bytes a row), the top-left dot at (left, top), each set dot a
// dot_size x dot_size block of `red, green, blue`; unset dots are left as they are. The caller
// keeps the text inside the image.
void draw_digits(std::uint8_t* rgb, int stride, int left, int top, const char* digits, int dot_size,
                 const std::uint8_t colour[3]);
