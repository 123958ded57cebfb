// Encoders behind write_image_file and write_image_rows: each writes one whole image to an open
// stdio stream, taking its rows one at a time. They report only whether the encoding and the
// stream writes succeeded; closing, renaming and cleaning up belong to the caller.
#pragma once

#include "tools/image_file.h"

#include <cstddef>
#include <cstdio>
#include <string>

// Writes a PNG (8-bit grey or 8-bit RGB) to out; on failure sets *error to the encoder's reason.
bool encode_png(std::FILE* out, int width, int height, PixelFormat format, const ImageRows& rows,
                std::string* error);

// Writes a binary P6 (rgb24) or P5 (grey8) file with maximum value 255 to out.
bool encode_pnm(std::FILE* out, int width, int height, PixelFormat format, const ImageRows& rows);

// One row's bytes in format.
std::size_t row_bytes_of(int width, PixelFormat format);
