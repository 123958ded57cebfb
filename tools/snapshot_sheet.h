// Contact sheets for mirn-snapshot --sheet: the first views (camera 1000,1000) of many worlds in
// a grid, black between the tiles, each tile's tick written under it in the tools' digit font.
//
// A sheet steps from its first tick to the next tick whose world differs (next_world_tick,
// world/world_ticks.h), wrapping from 4294967295 to 0.
#pragma once

#include "tools/snapshot_capture.h"
#include "world/world_ticks.h"

#include <cstdint>

inline constexpr int SHEET_GAP = 4;         // black pixels around and between the tiles
inline constexpr int SHEET_LABEL_DOT = 2;   // each digit dot is 2 x 2 pixels
inline constexpr int SHEET_LABEL_BAND = 16; // rows under each tile for its tick
inline constexpr int SHEET_LABEL_TOP = 3;   // rows from the tile's bottom edge to the digits

// Where a sheet's tiles lie; width and height in pixels of the whole sheet.
struct SheetLayout {
    int columns;
    int rows;
    int width;
    int height;
};

// The layout of `count` tiles (1..SHEET_MAX_COUNT) in `columns` columns (1..SHEET_MAX_COLUMNS;
// fewer when count is smaller). Width and height may exceed what an image file can hold; the
// caller checks.
SheetLayout sheet_layout(int count, int columns);

// Top-left pixel of tile `index` (row-major) in the layout.
void sheet_tile_origin(const SheetLayout& layout, int index, int* left, int* top);

// The sheet itself, rgb24; every world is grown from scratch, as capture_snapshot does.
SnapshotImage sheet_image(std::uint32_t first, int count, int columns);
