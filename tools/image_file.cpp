// Image files by extension, written through the file writer (common/replacement_file.h), so a
// reader never sees a half-written image and a failed write leaves nothing behind.
#include "tools/image_file.h"
#include "common/command_options.h"
#include "common/interrupt_cleanup.h"
#include "common/replacement_file.h"
#include "tools/image_encoders.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Turns pixels into a PNG, PPM or PGM at a path or on standard output. Both public writers meet in
// write_checked, which picks the kind from the path and tests size, pixels and format before
// anything is opened. Only then does it go on to write_to_stdout or write_through_temporary, and
// both of these hand the rows to encode. A whole image in memory takes the same way as one made
// row by row, through a small row source that points into the caller's buffer.
const char* kind_name(ImageKind kind) {
    switch (kind) {
    case ImageKind::png:
        return "PNG";
    case ImageKind::ppm:
        return "PPM";
    case ImageKind::pgm:
        return "PGM";
    }
    return "?";
}

// Only the PNG encoder fills *error; after a failed PPM or PGM it stays empty, and failure_reason
// then supplies the words. encode_pnm is told the format, not the kind, so the two must already
// agree, as write_checked ensures.
bool encode(std::FILE* out, ImageKind kind, int width, int height, PixelFormat format,
            const ImageRows& rows, std::string* error) {
    if (kind == ImageKind::png) {
        return encode_png(out, width, height, format, rows, error);
    }
    return encode_pnm(out, width, height, format, rows);
}

// The rows of a whole image in memory, where they already are.
struct WholeImage {
    const std::uint8_t* pixels;
    std::size_t row_bytes;
};

// The scratch buffer goes unused: with rows of 30 bytes, row 2 is simply the caller's memory at
// offset 60.
const std::uint8_t* whole_image_row(void* source, int y, std::uint8_t*) {
    const auto* image = static_cast<const WholeImage*>(source);
    return image->pixels + static_cast<std::size_t>(y) * image->row_bytes;
}

// The reason for a failed write: the system's when it gave one, which says more than the
// encoder's generic message.
std::string failure_reason(int code, const std::string& encoder_reason) {
    // Three outcomes: a nonzero code gives the system's text, a zero code gives the encoder's
    // reason, and with neither it is "write failed".
    if (code != 0 || encoder_reason.empty()) {
        return code != 0 ? std::strerror(code) : "write failed";
    }
    return encoder_reason;
}

bool write_to_stdout(int width, int height, PixelFormat format, const ImageRows& rows,
                     std::string* error) {
    if (const char* refusal = binary_output_refusal(stdout); refusal != nullptr) {
        *error = std::string("cannot write PNG to standard output: ") + refusal;
        return false;
    }
    watch_stop_signals(); // a reader gone is a failed write, reported, not a silent end
    std::string reason;
    // isatty sets errno when the stream is no terminal, so without this reset that leftover could
    // be reported as the reason for a failed write.
    errno = 0;
    // The last bytes may still sit in the stdio buffer, so a full disk or a closed pipe can show
    // only at the flush.
    if (!encode(stdout, ImageKind::png, width, height, format, rows, &reason) ||
        std::fflush(stdout) != 0) {
        *error = "cannot write PNG to standard output: " + failure_reason(errno, reason);
        return false;
    }
    return true;
}

bool write_through_temporary(const std::string& path, ImageKind kind, int width, int height,
                             PixelFormat format, const ImageRows& rows, std::string* error) {
    ReplacementFile file;
    if (!open_replacement(path, &file, error)) {
        return false;
    }
    // Asked only after opening, since the test needs a stream: a path may itself name a terminal
    // device.
    if (const char* refusal = binary_output_refusal(file.stream); refusal != nullptr) {
        *error = replacement_error(path, 0, refusal);
        // Once the replacement is open, each failure before the commit has to abandon it.
        abandon_replacement(&file);
        return false;
    }
    std::string reason;
    errno = 0;
    if (!encode(file.stream, kind, width, height, format, rows, &reason)) {
        *error = replacement_error(path, 0, failure_reason(errno, reason).c_str());
        abandon_replacement(&file);
        return false;
    }
    return commit_replacement(&file, error);
}

} // namespace

const char* binary_output_refusal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1
               ? "it is a terminal, which shows no picture: send it to a file or a pipe"
               : nullptr;
}

std::string lower_extension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "shots.d/view" has no extension, while
    // "shots.d/view.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold for bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

bool image_kind_for_path(const std::string& path, ImageKind* kind) {
    if (path == "-") {
        *kind = ImageKind::png;
        return true;
    }
    const std::string extension = lower_extension(path);
    if (extension == ".png") {
        *kind = ImageKind::png;
    } else if (extension == ".ppm") {
        *kind = ImageKind::ppm;
    } else if (extension == ".pgm") {
        *kind = ImageKind::pgm;
    } else if (written_directly(path)) {
        *kind = ImageKind::png;
    } else {
        // *kind is left unset here, so callers must not read it after false.
        return false;
    }
    return true;
}

namespace {

// Both writers: the checks in order, then the file; rows.row null means no pixels were given.
bool write_checked(const std::string& path, int width, int height, PixelFormat format,
                   const ImageRows& rows, std::string* error) {
    ImageKind kind;
    if (!image_kind_for_path(path, &kind)) {
        *error = "cannot write " + escaped(path) + ": the name must end in .png, .ppm or .pgm";
        return false;
    }
    if (width < 1 || width > IMAGE_MAX_SIDE || height < 1 || height > IMAGE_MAX_SIDE) {
        *error = "cannot write " + escaped(path) + ": width and height must be 1.." +
                 std::to_string(IMAGE_MAX_SIDE) + ", got " + std::to_string(width) + " x " +
                 std::to_string(height);
        return false;
    }
    // Tested before the encoders run, as they would call through this pointer.
    if (rows.row == nullptr) {
        *error = "cannot write " + escaped(path) + ": no pixels given";
        return false;
    }
    // PNG passes with either format; .ppm with grey8 and .pgm with rgb24 are refused, not
    // converted.
    if ((kind == ImageKind::ppm && format != PixelFormat::rgb24) ||
        (kind == ImageKind::pgm && format != PixelFormat::grey8)) {
        *error = "cannot write " + escaped(path) + ": " + kind_name(kind) + " holds " +
                 (kind == ImageKind::ppm ? "RGB" : "greyscale") + " pixels only";
        return false;
    }
    if (path == "-") {
        return write_to_stdout(width, height, format, rows, error);
    }
    return write_through_temporary(path, kind, width, height, format, rows, error);
}

} // namespace

bool write_image_file(const std::string& path, int width, int height, PixelFormat format,
                      const std::uint8_t* pixels, std::string* error) {
    // A local is enough, because all rows are written before write_checked returns.
    WholeImage image{pixels, row_bytes_of(width, format)};
    // Null pixels become a null row function, so that write_checked reports them instead of
    // whole_image_row computing addresses from null.
    return write_checked(path, width, height, format,
                         ImageRows{pixels != nullptr ? whole_image_row : nullptr, &image}, error);
}

bool write_image_rows(const std::string& path, int width, int height, PixelFormat format,
                      const ImageRows& rows, std::string* error) {
    return write_checked(path, width, height, format, rows, error);
}
