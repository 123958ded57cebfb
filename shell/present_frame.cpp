// Rendering and presentation of one frame.
#include "shell/shell.h"

#include "render/render.h"
#include "world/world_state.h"

void refresh_view() {
    render_frame();
    present_frame();
}

void present_frame() {
    copy_frame_to(window_dc);
}

void copy_frame_to(HDC target) {
    // Division truncates toward zero: on a screen smaller than the view the offset is zero or
    // negative and the view is cut about equally on both sides.
    BitBlt(target, (screen_width - FRAME_WIDTH) / 2, (screen_height - FRAME_HEIGHT) / 2,
           FRAME_WIDTH, FRAME_HEIGHT, memory_dc, 0, 0, SRCCOPY);
}
