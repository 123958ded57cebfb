// Pictures of a world for mirn-snapshot: the rendered view or one map, as an image in memory that
// write_image_file takes as it stands.
//
// Capturing rebuilds the one world record from scratch (the camera, the maps, the frame), so each
// capture depends only on its options, never on an earlier capture.
#pragma once

#include "tools/image_file.h"
#include "tools/snapshot_options.h"

#include <cstdint>
#include <string>
#include <vector>

// Pixels top row first, no gap between rows; rgb24 for the view, grey8 for maps.
struct SnapshotImage {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::grey8;
    std::vector<std::uint8_t> pixels;
};

// Grows the world from options.tick and captures options.subject at its own size (256 x 200
// view seen from the options' camera, or a 256 x 256 map with each sample's byte unchanged).
SnapshotImage capture_snapshot(const SnapshotOptions& options);

// Writes the image to path as write_image_file does, each pixel a scale x scale block (scale
// 1..16, nearest neighbour); enlarged one row at a time as the file is written, so that only the
// image itself is ever in memory whole.
bool write_enlarged_image(const std::string& path, const SnapshotImage& image, int scale,
                          std::string* error);

// A square size x size picture (size 1..ICON_MAX_SIZE) of the image's middle square (side the
// smaller of width and height, cut equally from both ends of the longer side, the odd pixel from
// the far end): each pixel is the area-weighted average of the part of the square it covers,
// rounded to nearest, so a smaller icon keeps the colours of what it shrinks.
SnapshotImage icon_image(const SnapshotImage& image, int size);
