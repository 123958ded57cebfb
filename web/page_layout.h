// How the three pages lay out what they show around the program's pictures, so that nothing of
// theirs ever lies over a picture and nothing is cut off: the room the viewer's controls take
// around the view (its line below, its links and Fullscreen button above, or all of them in
// columns beside it), the line that says a window is too small for a scale, the gallery's grid of
// tiles, and the whole scale of each of the explainer's pictures. The pages take every number
// from here through the program's exports; the layer (win32_layer/layer_control.h) chooses the
// viewer's scale with this room.
//
// Units: CSS pixels where the name says CSS, else device pixels (the window's, as the canvas
// driver reports it); `ratio` is the browser's device pixels per CSS pixel (devicePixelRatio),
// 0 or less read as 1. Nothing here reads the browser.
#pragma once

#include "win32_layer/layer_control.h"

#include <cstddef>

// ---- The viewer's controls (index.html), in CSS pixels.

inline constexpr int PAGE_CONTROL_CSS = 24;  // every link and button is at least this tall
inline constexpr int PAGE_BAR_ROW_CSS = 28;  // a row of the bar above the view: links, button
inline constexpr int PAGE_ONE_ROW_CSS = 420; // windows at least this wide hold the bar in a row
inline constexpr int PAGE_LINE_ROW_CSS = 20; // a row of the line's text
inline constexpr int PAGE_LINE_ROWS = 2;     // rows the band below the view holds
inline constexpr int PAGE_LINE_BAND_CSS = PAGE_LINE_ROW_CSS * PAGE_LINE_ROWS + 4; // with a margin
inline constexpr int PAGE_COLUMN_CSS = 150; // a column beside the view, where the bands are not
inline constexpr int PAGE_EDGE_CSS = 8;     // space kept between a control and the window's edge

// Rows of the bar above the view in a window `css_width` CSS pixels wide: 1 or 2.
int page_bar_rows(double css_width);

// The device pixels the viewer's controls need around the view on a display of width x height
// device pixels at `ratio`: the bar above and the line below, or a column on each side.
Win32ViewRoom page_controls_room(int display_width, int display_height, double ratio);

// Device pixels of `css` CSS pixels at `ratio`, rounded up: a band of them holds the CSS box.
int page_device_pixels(int css, double ratio);

// "This window is too small for scale N; the largest that fits is K." into text (always
// terminated); returns text.
const char* page_too_small_line(char* text, std::size_t capacity, int scale, int largest);

// ---- The gallery's grid (gallery.html), every tile a whole device-pixel block.

inline constexpr int PAGE_TILE_LABEL_CSS = 24; // the tick under a tile: a touch-sized link
inline constexpr int PAGE_TILE_GAP_CSS = 8;    // between tiles and around them

struct PageGalleryGrid {
    int tile_scale; // device pixels per tile pixel, 1 or more
    int columns;    // 1 or more
    int rows;       // 1 or more
    int left;       // device pixels from the window's left edge to the first column: centred
    int top;        // device pixels from the window's top edge to the first row
    int step_x;     // device pixels from one column to the next
    int step_y;     // and from one row to the next (a tile, its label and a gap)
    int label;      // device pixels of the label under each tile
};

// The grid in a window of width x height device pixels at `ratio`, the first row starting
// `top` device pixels down (below the bar): tiles enlarged by the whole scale nearest the ratio
// (smaller where that leaves no tile whole across the window), as many whole tiles as fit,
// at least one, centred across.
PageGalleryGrid page_gallery_grid(int width, int height, int top, double ratio);

// ---- The explainer's pictures (explain.html).

// The largest whole scale, 1 or more, at which a picture `picture_width` pixels wide fits
// `room_css` CSS pixels across and is no wider than `most_css` CSS pixels, at `ratio`:
// device pixels per picture pixel.
int page_picture_scale(int picture_width, double room_css, int most_css, double ratio);
