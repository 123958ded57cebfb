// Rendering and presentation of one frame.
#include "shell/shell.h"

#include "render/render.h"
#include "world/world_state.h"

void refresh_view() {
    render_frame();
    present_frame();
}

void present_frame() {
    // Division truncates toward zero: on a screen smaller than the view the offset is zero or
    // negative and the view is cut about equally on both sides.
    BitBlt(window_dc, (screen_width - FRAME_WIDTH) / 2, (screen_height - FRAME_HEIGHT) / 2,
           FRAME_WIDTH, FRAME_HEIGHT, memory_dc, 0, 0, SRCCOPY);
}
