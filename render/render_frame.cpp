// Frame composition: the sky pass covers rows 0..135 and the terrain everything below the
// farthest ground point (never lower than row 120), so together they write every pixel.
#include "render/render.h"
#include "render/terrain_fast.h"

void terrain_pass() {
#if defined(__SSE2__)
    terrain_pass_sse2();
#else
    terrain_pass_plain();
#endif
}

void render_frame() {
#if defined(__SSE2__)
    render_frame_sse2();
#else
    update_eye_height();
    sky_pass();
    terrain_pass_plain();
#endif
}

void render_frame_plain() {
    update_eye_height();
    sky_pass();
    terrain_pass_plain();
}
