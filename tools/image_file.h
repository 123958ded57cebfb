// Image files for the tools and the tests: PNG, binary PPM (P6) and binary PGM (P5), chosen by
// the path's extension, and never into a terminal. Pixels are given row by row, top row first, with
// no gap between rows. A name without one of these extensions that leads to a device or a named
// pipe (/dev/null, a /dev/fd/N of a pipe) takes PNG, as "-" does: such a name says nothing of a
// kind, and is no file a viewer would open by its extension later; a regular file must say what it
// holds.
//
// Rules: .ppm takes rgb24 only, .pgm takes grey8 only, .png takes either. A file is written
// through common/replacement_file.h: a regular file is only ever replaced by a complete image and
// nothing is left behind on failure; a device or a pipe is written directly. The path "-" means
// PNG on standard output. Errors are reported as one line of text, never thrown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Layout of one pixel in the caller's buffer.
enum class PixelFormat {
    grey8, // 1 byte per pixel
    rgb24, // 3 bytes per pixel in the order red, green, blue
};

// The reason image bytes are not written into stream, or nullptr when they may be: a terminal
// shows no picture, and the bytes could leave it in a mode of their own. Every image writer, the
// GIF writer too, asks before it writes.
const char* binary_output_refusal(std::FILE* stream);

// The largest width or height of an image file; keeps every size in range of int.
inline constexpr int IMAGE_MAX_SIDE = 65535;

// The file formats the writer knows.
enum class ImageKind { png, ppm, pgm };

// The path's extension from its last dot after any '/', lower-cased (".png"); "" when it has none.
std::string lower_extension(const std::string& path);

// The kind chosen by the path's extension (.png, .ppm, .pgm, case-insensitive); false when
// unknown. "-", and a device or pipe without one of those extensions, mean PNG.
bool image_kind_for_path(const std::string& path, ImageKind* kind);

// Writes width x height pixels (1..IMAGE_MAX_SIDE each) to path; "-" writes PNG to standard output.
// On failure returns false, leaves no file behind and sets *error to one line naming the problem.
bool write_image_file(const std::string& path, int width, int height, PixelFormat format,
                      const std::uint8_t* pixels, std::string* error);

// An image's rows as they are written, top row first, so that an image made row by row never
// has to be in memory whole: row(source, y, scratch) gives row y (0..height-1), pointing either
// into memory of its own or at scratch, which it may fill (one row's bytes; the same buffer,
// kept as it was left, for every row of one image). source is the row maker's own state.
struct ImageRows {
    const std::uint8_t* (*row)(void* source, int y, std::uint8_t* scratch);
    void* source;
};

// write_image_file with the pixels given row by row: the same file, the same rules.
bool write_image_rows(const std::string& path, int width, int height, PixelFormat format,
                      const ImageRows& rows, std::string* error);
