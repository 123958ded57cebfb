// The digit glyphs and their drawing: five bytes a digit, the shapes of a seven-segment display
// squeezed into 3 x 5 dots, with a 1 that has its foot and flag so that it never reads as a 7.
#include "tools/digit_font.h"

#include <cstddef>

// Draws decimal numbers straight into an RGB pixel buffer, with no font library. The table holds
// the dots, digits_width gives the room a label takes, and draw_digits turns each set dot into a
// square block of pixels.
const std::uint8_t DIGIT_GLYPHS[10][DIGIT_DOTS_HIGH] = {
    {0b111, 0b101, 0b101, 0b101, 0b111}, // 0
    {0b010, 0b110, 0b010, 0b010, 0b111}, // 1
    {0b111, 0b001, 0b111, 0b100, 0b111}, // 2
    {0b111, 0b001, 0b011, 0b001, 0b111}, // 3
    {0b101, 0b101, 0b111, 0b001, 0b001}, // 4
    {0b111, 0b100, 0b111, 0b001, 0b111}, // 5
    {0b111, 0b100, 0b111, 0b101, 0b111}, // 6
    {0b111, 0b001, 0b010, 0b010, 0b010}, // 7
    {0b111, 0b101, 0b111, 0b101, 0b111}, // 8
    {0b111, 0b101, 0b111, 0b001, 0b111}, // 9
};

// Gaps lie only between digits, so there is one fewer than digits: 3 digits with dot_size 2 take
// (3 * 3 + 2 * 1) * 2 = 22 pixels.
int digits_width(int count, int dot_size) {
    if (count <= 0) {
        return 0;
    }
    return (count * DIGIT_DOTS_WIDE + (count - 1) * DIGIT_GAP_DOTS) * dot_size;
}

void draw_digits(std::uint8_t* rgb, int stride, int left, int top, const char* digits, int dot_size,
                 const std::uint8_t colour[3]) {
    const int advance = (DIGIT_DOTS_WIDE + DIGIT_GAP_DOTS) * dot_size;
    // The text's terminating zero is no digit, so it ends the loop too.
    for (int place = 0; digits[place] >= '0' && digits[place] <= '9'; ++place) {
        const std::uint8_t* glyph = DIGIT_GLYPHS[digits[place] - '0'];
        for (int dot_row = 0; dot_row < DIGIT_DOTS_HIGH; ++dot_row) {
            for (int dot_column = 0; dot_column < DIGIT_DOTS_WIDE; ++dot_column) {
                // Bit 2 is the left dot, so the shift falls as the column grows: 0b110 gives set,
                // set, unset.
                if ((glyph[dot_row] >> (DIGIT_DOTS_WIDE - 1 - dot_column) & 1) == 0) {
                    continue;
                }
                for (int y = 0; y < dot_size; ++y) {
                    const int row = top + dot_row * dot_size + y;
                    for (int x = 0; x < dot_size; ++x) {
                        const int column = left + place * advance + dot_column * dot_size + x;
                        // Widened before multiplying, so that the byte offset of a low row in a
                        // large image does not overflow int.
                        std::uint8_t* pixel = rgb + static_cast<std::ptrdiff_t>(row) * stride +
                                              static_cast<std::ptrdiff_t>(column) * 3;
                        pixel[0] = colour[0];
                        pixel[1] = colour[1];
                        pixel[2] = colour[2];
                    }
                }
            }
        }
    }
}
