// Nearest-neighbour enlargement of packed pixels, the one the program's scaled screen and
// mirn-snapshot's scaled pictures share: every pixel becomes an exact scale x scale block of its
// own bytes. Pixels are bytes_per_pixel bytes each, rows top first.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the `width` pixels of one row at `row` to `out`, each `scale` times over (1 or more): one
// row of the enlargement.
void widen_row(const std::uint8_t* row, int width, int bytes_per_pixel, int scale,
               std::uint8_t* out);

// Writes the width x height pixels at `pixels` (rows `stride` bytes apart) enlarged by `scale`
// (1 or more) to `out`, whose rows are width * scale * bytes_per_pixel bytes with no gap; out holds
// height * scale of them.
void enlarge_pixels(const std::uint8_t* pixels, std::ptrdiff_t stride, int width, int height,
                    int bytes_per_pixel, int scale, std::uint8_t* out);
