// A still written enlarged for --scale, through the enlargement the program's scaled screen uses,
// one output row at a time: each source row is widened once, when its first output row is asked
// for, and given again for the rest of its block.
#include "common/pixel_enlarge.h"
#include "tools/snapshot_capture.h"

#include <cstddef>

namespace {

struct EnlargedRows {
    const SnapshotImage* image;
    int scale;
    int channels;
    int widened; // the source row scratch holds, -1 for none yet
};

const std::uint8_t* enlarged_row(void* source, int y, std::uint8_t* scratch) {
    auto* rows = static_cast<EnlargedRows*>(source);
    const int from = y / rows->scale;
    if (from != rows->widened) {
        const std::size_t row_bytes =
            static_cast<std::size_t>(rows->image->width) * static_cast<std::size_t>(rows->channels);
        widen_row(rows->image->pixels.data() + static_cast<std::size_t>(from) * row_bytes,
                  rows->image->width, rows->channels, rows->scale, scratch);
        rows->widened = from;
    }
    return scratch;
}

} // namespace

bool write_enlarged_image(const std::string& path, const SnapshotImage& image, int scale,
                          std::string* error) {
    if (scale == 1) {
        return write_image_file(path, image.width, image.height, image.format, image.pixels.data(),
                                error);
    }
    EnlargedRows rows{&image, scale, image.format == PixelFormat::rgb24 ? 3 : 1, -1};
    return write_image_rows(path, image.width * scale, image.height * scale, image.format,
                            ImageRows{enlarged_row, &rows}, error);
}
