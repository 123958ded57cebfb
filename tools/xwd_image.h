// Screenshots in the X window dump format (as written by `xwd -root -silent`), read into plain
// RGB images for the end-to-end tests and the screenshot converter.
//
// Accepted: format version 7, Z-pixmap data of a TrueColor visual with 24 or 32 bits per pixel,
// either pixel byte order, any row padding (the header's bytes per line is used), any window name
// and colour table (both skipped); or of a DirectColor visual (as Wine's windows of another
// process can make a dump), whose channels are looked up in its colour table. Colour channels come
// from the header's masks; channels narrower or wider than 8 bits are scaled to 0..255. Header
// fields are big-endian. Errors are reported as one line of text, never thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded image: rgb holds width * height pixels, 3 bytes each (red, green, blue), row by row
// from the top, no gap between rows.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Largest width or height accepted, so that sizes stay far from overflow.
inline constexpr int XWD_MAX_SIDE = 32768;

// Decodes size bytes of dump data into *image; on failure returns false, leaves *image unchanged
// and sets *error to one line naming the problem.
bool read_xwd(const std::uint8_t* data, std::size_t size, RgbImage* image, std::string* error);

// Reads the dump file at path and decodes it as read_xwd does; errors name the path.
bool read_xwd_file(const std::string& path, RgbImage* image, std::string* error);
