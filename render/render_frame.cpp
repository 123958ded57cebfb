// Frame composition: the sky pass covers rows 0..135 and the terrain everything below the
// farthest ground point (never lower than row 120), so together they write every pixel.
#include "render/frame_compose_sse2.h"
#include "render/render.h"
#include "render/sample_log.h"
#include "render/terrain_pass_sse2.h"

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

bool render_frame_recording_samples(SampleLog& log) {
#if defined(__SSE2__)
    return render_frame_sse2_recording(log);
#else
    log.count = 0;
    render_frame();
    return false;
#endif
}

const char* shipped_renderer_name() {
#if defined(__SSE2__)
    return "SSE2";
#else
    return "plain";
#endif
}

std::int32_t shipped_renderer_scratch_bytes() {
#if defined(__SSE2__)
    return terrain_scratch_bytes();
#else
    return 0;
#endif
}

void render_frame_plain() {
    update_eye_height();
    sky_pass();
    terrain_pass_plain();
}
