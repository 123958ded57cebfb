// Frame composition: the sky pass covers rows 0..135 and the terrain everything below the
// farthest ground point (never lower than row 120), so together they write every pixel.
#include "render/render.h"

void terrain_pass() {
    terrain_pass_plain();
}

void render_frame() {
    update_eye_height();
    sky_pass();
    terrain_pass();
}

void render_frame_plain() {
    update_eye_height();
    sky_pass();
    terrain_pass_plain();
}
