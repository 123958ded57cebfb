// Rendering and presentation of one frame.
#include "shell/shell.h"

#include "common/view_placement.h"
#include "render/render.h"
#include "world/world_state.h"

void refresh_view() {
    // Must come first: present_frame copies whatever the frame surface holds at that moment.
    render_frame();
    present_frame();
}

void present_frame() {
    copy_frame_to(window_dc);
}

void copy_frame_to(HDC target) {
    // Writes only the 256 x 200 view; pixels around it stay as they were.
    BitBlt(target, view_start(screen_width, FRAME_WIDTH), view_start(screen_height, FRAME_HEIGHT),
           FRAME_WIDTH, FRAME_HEIGHT, memory_dc, 0, 0, SRCCOPY);
}
