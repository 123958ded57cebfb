// X window dump decoding: a 100-byte header of big-endian 32-bit fields, the window name, a colour
// table of 12-byte entries, then the pixel rows.
#include "tools/xwd_image.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>

namespace {

// Field positions in the header, in units of 32-bit words.
enum HeaderField {
    FIELD_HEADER_SIZE = 0,
    FIELD_VERSION = 1,
    FIELD_FORMAT = 2,
    FIELD_WIDTH = 4,
    FIELD_HEIGHT = 5,
    FIELD_X_OFFSET = 6,
    FIELD_BYTE_ORDER = 7,
    FIELD_BITS_PER_PIXEL = 11,
    FIELD_BYTES_PER_LINE = 12,
    FIELD_VISUAL_CLASS = 13,
    FIELD_RED_MASK = 14,
    FIELD_GREEN_MASK = 15,
    FIELD_BLUE_MASK = 16,
    FIELD_COLOUR_COUNT = 19,
    FIELD_COUNT = 25,
};

constexpr std::uint32_t FIXED_HEADER_BYTES = FIELD_COUNT * 4;
constexpr std::uint32_t VERSION = 7;
constexpr std::uint32_t Z_PIXMAP = 2;
constexpr std::uint32_t TRUE_COLOR = 4;
constexpr std::uint32_t DIRECT_COLOR = 5;
constexpr std::uint32_t MSB_FIRST = 1;
constexpr std::uint64_t COLOUR_ENTRY_BYTES = 12;

// Puts the value together byte by byte, most significant first, so neither the host's byte order
// nor the alignment of data matters. It checks no bounds: read_xwd compares size with
// FIXED_HEADER_BYTES before the first call.
std::uint32_t header_field(const std::uint8_t* data, int field) {
    const std::uint8_t* p = data + field * 4;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

std::string hex32(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Starting at the top four bits keeps leading zeros, so the result has eight digits: 0xFF00
    // becomes 0000FF00.
    for (int shift = 28; shift >= 0; shift -= 4) {
        hex += digits[(value >> shift) & 15];
    }
    return hex;
}

// One colour channel as given by its mask: where it sits and how wide it is.
struct Channel {
    int shift;
    std::uint32_t max; // largest raw value, 2^bits - 1
};

bool channel_from_mask(std::uint32_t mask, std::uint32_t bits_per_pixel, const char* name,
                       Channel* channel, std::string* error) {
    // A zero mask is kept away from the shift: countr_zero gives 32 for it, and shifting a 32-bit
    // value by 32 is undefined.
    const std::uint32_t shifted = mask == 0 ? 0 : mask >> std::countr_zero(mask);
    // Adding 1 to an unbroken run of ones carries past all of them, so nothing overlaps: 0xFF &
    // 0x100 is 0. A mask with a hole fails: 0xF0F & 0xF10 is 0xF00.
    const bool contiguous = shifted != 0 && (shifted & (shifted + 1)) == 0;
    // 32 is tested first because the shift would be undefined for it. With 24 bits the mask must
    // stay below 0x1000000, or it would select bits no pixel has.
    const bool fits = bits_per_pixel == 32 || mask < (std::uint32_t{1} << bits_per_pixel);
    // The limit of 16 bits keeps raw at 65535 or less, so the product raw * 255 in channel_value
    // fits 32 bits.
    if (!contiguous || !fits || std::popcount(shifted) > 16) {
        *error = std::string("xwd: unusable ") + name + " mask 0x" + hex32(mask);
        return false;
    }
    channel->shift = std::countr_zero(mask);
    channel->max = shifted;
    return true;
}

std::uint8_t channel_value(std::uint32_t pixel, const Channel& channel) {
    const std::uint32_t raw = (pixel >> channel.shift) & channel.max;
    if (channel.max == 255) {
        return static_cast<std::uint8_t>(raw);
    }
    // Adding half of max before dividing rounds to the nearest value. For a 5-bit channel max is
    // 31, so raw 16 gives (4080 + 15) / 31 = 132, and raw 31 gives 255. max is never 0 here,
    // because channel_from_mask refuses an empty mask.
    return static_cast<std::uint8_t>((raw * 255 + channel.max / 2) / channel.max);
}

} // namespace

// Checks the header field by field, and each check comes before the arithmetic or memory access
// that relies on it; keep that order when adding one. Only when the size is known to cover the
// colour table and all rows are pixels decoded, into a local image that replaces *image at the
// very end.
bool read_xwd(const std::uint8_t* data, std::size_t size, RgbImage* image, std::string* error) {
    if (size < FIXED_HEADER_BYTES) {
        *error = "xwd: file too short for a header (" + std::to_string(size) + " bytes)";
        return false;
    }
    // This size is taken from the file because it also covers the window name, whose length
    // varies; the colour table starts right after it.
    const std::uint32_t header_size = header_field(data, FIELD_HEADER_SIZE);
    const std::uint32_t version = header_field(data, FIELD_VERSION);
    if (version != VERSION) {
        *error = "xwd: format version " + std::to_string(version) + ", expected 7";
        return false;
    }
    if (header_size < FIXED_HEADER_BYTES) {
        *error = "xwd: header size " + std::to_string(header_size) + " below 100";
        return false;
    }
    const std::uint32_t format = header_field(data, FIELD_FORMAT);
    if (format != Z_PIXMAP) {
        *error = "xwd: pixmap format " + std::to_string(format) + ", only Z-pixmap (2) is read";
        return false;
    }
    const std::uint32_t visual_class = header_field(data, FIELD_VISUAL_CLASS);
    if (visual_class != TRUE_COLOR && visual_class != DIRECT_COLOR) {
        *error = "xwd: visual class " + std::to_string(visual_class) +
                 ", only TrueColor (4) and DirectColor (5) are read";
        return false;
    }
    const std::uint32_t bits_per_pixel = header_field(data, FIELD_BITS_PER_PIXEL);
    if (bits_per_pixel != 24 && bits_per_pixel != 32) {
        *error = "xwd: " + std::to_string(bits_per_pixel) + " bits per pixel, expected 24 or 32";
        return false;
    }
    const std::uint32_t width = header_field(data, FIELD_WIDTH);
    const std::uint32_t height = header_field(data, FIELD_HEIGHT);
    if (width == 0 || height == 0 || width > XWD_MAX_SIDE || height > XWD_MAX_SIDE) {
        *error = "xwd: image size " + std::to_string(width) + " x " + std::to_string(height) +
                 " out of range";
        return false;
    }
    const std::uint32_t x_offset = header_field(data, FIELD_X_OFFSET);
    const std::uint64_t bytes_per_pixel = bits_per_pixel / 8;
    const std::uint64_t bytes_per_line = header_field(data, FIELD_BYTES_PER_LINE);
    // The offset counts pixels skipped at the start of every row, so it belongs to the row's
    // length: offset 2 and width 10 at 4 bytes a pixel need 48 bytes. The sum is widened to 64
    // bits first, since the offset has no limit of its own and could wrap a 32-bit sum.
    const std::uint64_t row_bytes = (std::uint64_t{x_offset} + width) * bytes_per_pixel;
    if (bytes_per_line < row_bytes) {
        *error = "xwd: " + std::to_string(bytes_per_line) + " bytes per line, a row needs " +
                 std::to_string(row_bytes);
        return false;
    }
    Channel red{}, green{}, blue{};
    // Evaluation stops at the first unusable mask, so the error names that channel and is not
    // overwritten by a later one.
    if (!channel_from_mask(header_field(data, FIELD_RED_MASK), bits_per_pixel, "red", &red,
                           error) ||
        !channel_from_mask(header_field(data, FIELD_GREEN_MASK), bits_per_pixel, "green", &green,
                           error) ||
        !channel_from_mask(header_field(data, FIELD_BLUE_MASK), bits_per_pixel, "blue", &blue,
                           error)) {
        return false;
    }
    const std::uint32_t colour_count = header_field(data, FIELD_COLOUR_COUNT);
    // DirectColor: each channel's raw value is an index into the colour table, whose entry i
    // holds the colour that index shows, 16 bits a channel.
    const bool direct = visual_class == DIRECT_COLOR;
    // The largest raw value is also the highest table index, so the table needs one entry more:
    // 8-bit masks reach index 255 and need 256 entries.
    const std::uint32_t widest = std::max({red.max, green.max, blue.max});
    if (direct && colour_count <= widest) {
        *error = "xwd: DirectColor with " + std::to_string(colour_count) +
                 " colour entries, its masks need " + std::to_string(widest + 1);
        return false;
    }
    // Computed in 64 bits because the entry count comes straight from the file and, times 12, can
    // exceed 32 bits. The table is stepped over for TrueColor too, which never reads it.
    const std::uint64_t pixels_at =
        std::uint64_t{header_size} + std::uint64_t{colour_count} * COLOUR_ENTRY_BYTES;
    // The last row only needs its pixels, not its padding.
    const std::uint64_t needed = pixels_at + (height - 1) * bytes_per_line + row_bytes;
    if (size < needed) {
        *error = "xwd: file has " + std::to_string(size) + " bytes, its header announces " +
                 std::to_string(needed);
        return false;
    }

    // Any value other than MSB_FIRST is taken as least significant byte first. This order concerns
    // the pixels only; header fields are big-endian either way.
    const bool msb_first = header_field(data, FIELD_BYTE_ORDER) == MSB_FIRST;
    RgbImage decoded;
    decoded.width = static_cast<int>(width);
    decoded.height = static_cast<int>(height);
    decoded.rgb.resize(std::size_t{width} * height * 3);
    std::uint8_t* out = decoded.rgb.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each row's start is worked out from bytes_per_line rather than from where the last row
        // ended, which skips the padding.
        const std::uint8_t* in = data + pixels_at + y * bytes_per_line + x_offset * bytes_per_pixel;
        for (std::uint32_t x = 0; x < width; ++x, in += bytes_per_pixel) {
            std::uint32_t pixel = 0;
            for (std::uint64_t i = 0; i < bytes_per_pixel; ++i) {
                // Takes the most significant byte first in either order, so the masks apply to the
                // same number. Stored least significant first, the bytes 10 20 30 00 (hex) are
                // read from the back and give 0x00302010.
                const std::uint64_t at = msb_first ? i : bytes_per_pixel - 1 - i;
                pixel = pixel << 8 | in[at];
            }
            // The indices need no check here: each is at most widest, which was found to be below
            // colour_count, and the whole table was counted in needed.
            if (direct) {
                // The entry's red, green and blue follow its 4-byte pixel; their high bytes.
                const std::uint8_t* table = data + header_size;
                *out++ = table[((pixel >> red.shift) & red.max) * COLOUR_ENTRY_BYTES + 4];
                *out++ = table[((pixel >> green.shift) & green.max) * COLOUR_ENTRY_BYTES + 6];
                *out++ = table[((pixel >> blue.shift) & blue.max) * COLOUR_ENTRY_BYTES + 8];
                continue;
            }
            *out++ = channel_value(pixel, red);
            *out++ = channel_value(pixel, green);
            *out++ = channel_value(pixel, blue);
        }
    }
    *image = std::move(decoded);
    return true;
}

// Loads the whole file before decoding. An empty file arrives at read_xwd with size 0 and is
// refused there as too short, before data is read.
bool read_xwd_file(const std::string& path, RgbImage* image, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "xwd: cannot open " + path;
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    if (file.bad()) {
        *error = "xwd: cannot read " + path;
        return false;
    }
    if (!read_xwd(bytes.data(), bytes.size(), image, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}
