// The pages' layout arithmetic (page_layout.h).
#include "web/page_layout.h"

#include "world/world_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double ratio_or_one(double ratio) {
    // NaN fails this comparison too and becomes 1, so the ratio used to multiply or divide is
    // above zero.
    return ratio > 0 ? ratio : 1;
}

// Browsers give ratios as single-precision numbers (1.1 as 1.100000023841858): a product within
// this of a whole number of device pixels is that number.
constexpr double ROUNDING = 1e-4;

// Device pixels of `css` CSS pixels at `ratio`, rounded down: what fits in them.
int device_floor(double css, double ratio) {
    // The allowance goes on before the floor: 10 CSS pixels at 1.39999998 make 13.9999998, which
    // must count as 14, not 13.
    return static_cast<int>(std::floor(css * ratio_or_one(ratio) + ROUNDING));
}

} // namespace

int page_bar_rows(double css_width) {
    return css_width >= PAGE_ONE_ROW_CSS ? 1 : 2;
}

int page_device_pixels(int css, double ratio) {
    // Here the allowance comes off before rounding up: 150 CSS pixels at 1.100000023841858 stay
    // 165 instead of growing to 166.
    return static_cast<int>(std::ceil(css * ratio_or_one(ratio) - ROUNDING));
}

Win32ViewRoom page_controls_room(int display_width, int, double ratio) {
    // The bar wraps by CSS width: 800 device pixels at ratio 2 are 400, under 420, so two rows
    // take 112 device pixels.
    const double css_width = display_width / ratio_or_one(ratio);
    return {page_device_pixels(PAGE_BAR_ROW_CSS * page_bar_rows(css_width), ratio),
            page_device_pixels(PAGE_LINE_BAND_CSS, ratio),
            page_device_pixels(PAGE_COLUMN_CSS, ratio)};
}

const char* page_too_small_line(char* text, std::size_t capacity, int scale, int largest) {
    if (capacity > 0) {
        std::snprintf(text, capacity,
                      "This window is too small for scale %d; the largest that fits is %d.", scale,
                      largest);
    }
    return text;
}

PageGalleryGrid page_gallery_grid(int width, int height, int top, double ratio) {
    PageGalleryGrid grid{};
    const int gap = page_device_pixels(PAGE_TILE_GAP_CSS, ratio);
    grid.label = page_device_pixels(PAGE_TILE_LABEL_CSS, ratio);
    grid.tile_scale = std::max(1, static_cast<int>(std::lround(ratio_or_one(ratio))));
    // One tile needs a gap on both sides; scale 1 is kept even when it does not fit.
    while (grid.tile_scale > 1 && FRAME_WIDTH * grid.tile_scale + 2 * gap > width) {
        --grid.tile_scale;
    }
    const int tile_width = FRAME_WIDTH * grid.tile_scale;
    grid.step_x = tile_width + gap;
    grid.step_y = FRAME_HEIGHT * grid.tile_scale + grid.label + gap;
    // Each step includes one gap, so only the extra outer gap is subtracted: width 1000 at ratio 1
    // gives 992 / 264 = 3 columns, starting at 108.
    grid.columns = std::max(1, (width - gap) / grid.step_x);
    grid.rows = std::max(1, (height - top - gap) / grid.step_y);
    grid.left = std::max(0, (width - (grid.columns * grid.step_x - gap)) / 2);
    grid.top = top + gap;
    return grid;
}

int page_picture_scale(int picture_width, double room_css, int most_css, double ratio) {
    if (picture_width <= 0) {
        return 1;
    }
    const int fits = device_floor(room_css, ratio) / picture_width;
    const int most = device_floor(most_css, ratio) / picture_width;
    // Both quotients are already whole scales; the floor of 1 lets a picture exceed its room
    // rather than vanish.
    return std::max(1, std::min(fits, most));
}
