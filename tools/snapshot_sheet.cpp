// Contact sheets: one first view after another, placed into a black picture with their labels.
#include "tools/snapshot_sheet.h"

#include "render/picture_pixels.h"
#include "render/render.h"
#include "tools/digit_font.h"
#include "world/world_state.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

// Each tile of a sheet is a full run of the renderer: sheet_image takes the grid from
// sheet_layout, builds one world in the global world_state, renders it into sheet_frame, then
// copies the rows to the place sheet_tile_origin gives. World state and frame are shared and
// overwritten by the next tile, so a tile must be copied out before the next world is built, and
// two sheets cannot be drawn at once.
Frame sheet_frame; // frame memory for the renderer while the sheet is drawn

const std::uint8_t LABEL_COLOUR[3] = {255, 255, 255};

} // namespace

SheetLayout sheet_layout(int count, int columns) {
    SheetLayout layout{};
    layout.columns = std::min(count, columns);
    // Rounds up, so a part-filled last row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    // A count of 0 would make columns 0 and divide by zero here.
    layout.rows = (count + layout.columns - 1) / layout.columns;
    layout.width = SHEET_GAP + layout.columns * (FRAME_WIDTH + SHEET_GAP);
    layout.height = SHEET_GAP + layout.rows * (FRAME_HEIGHT + SHEET_LABEL_BAND + SHEET_GAP);
    return layout;
}

void sheet_tile_origin(const SheetLayout& layout, int index, int* left, int* top) {
    *left = SHEET_GAP + (index % layout.columns) * (FRAME_WIDTH + SHEET_GAP);
    *top = SHEET_GAP + (index / layout.columns) * (FRAME_HEIGHT + SHEET_LABEL_BAND + SHEET_GAP);
}

SnapshotImage sheet_image(std::uint32_t first, int count, int columns) {
    const SheetLayout layout = sheet_layout(count, columns);
    SnapshotImage sheet;
    sheet.width = layout.width;
    sheet.height = layout.height;
    sheet.format = PixelFormat::rgb24;
    const int stride = sheet.width * 3;
    sheet.pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(sheet.height),
                        0);
    std::uint32_t tick = first;
    for (int index = 0; index < count; ++index, tick = next_world_tick(tick)) {
        // Clears what the previous world left behind; this also drops the frame pointer, which is
        // why it is set again before building and rendering.
        world_state = WorldState{};
        world_state.frame = &sheet_frame;
        build_world(tick);
        render_frame();
        int left = 0;
        int top = 0;
        sheet_tile_origin(layout, index, &left, &top);
        for (int row = 0; row < FRAME_HEIGHT; ++row) {
            std::uint8_t* out = sheet.pixels.data() +
                                static_cast<std::ptrdiff_t>(top + row) * stride +
                                static_cast<std::ptrdiff_t>(left) * 3;
            frame_pixels(sheet_frame.bytes + row * FRAME_STRIDE, FRAME_WIDTH, PixelOrder::rgb, out);
        }
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%u", tick);
        // Centres the label under its tile, so short and long ticks both sit in the middle.
        const int label_left = left + (FRAME_WIDTH - digits_width(length, SHEET_LABEL_DOT)) / 2;
        draw_digits(sheet.pixels.data(), stride, label_left, top + FRAME_HEIGHT + SHEET_LABEL_TOP,
                    digits, SHEET_LABEL_DOT, LABEL_COLOUR);
    }
    return sheet;
}
