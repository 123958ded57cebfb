// The one way the project times its two renderers against each other, in every build that has a
// benchmark (mirn-bench natively, mirn-frame-timing natively, in the web build under node and in
// the Windows build under Wine): the reference renderer and the shipped one in turns over the
// camera path, RATIO_ROUNDS rounds of PATHS_PER_TURN passes each (interleaved_rounds.h), the
// median and range of the per-round ratios reported.
#pragma once

#include "bench/camera_path.h"
#include "bench/interleaved_rounds.h"
#include "render/render.h"

#include <cstdio>

inline constexpr int RATIO_ROUNDS = 21;  // rounds of plain then shipped
inline constexpr int PATHS_PER_TURN = 4; // passes over the camera path per renderer and round

// render_frame_plain (first) against render_frame (second) over path, which prepare_camera_path
// has laid out; times are per pass over the path.
inline InterleavedRatio renderer_ratio(const CameraPoint (&path)[CAMERA_PATH_FRAMES]) {
    return interleaved_ratio(
        RATIO_ROUNDS, PATHS_PER_TURN, [&path] { fly_camera_path(path, render_frame_plain); },
        [&path] { fly_camera_path(path, render_frame); });
}

// The two lines of the comparison: each renderer's median time per frame, then the median ratio
// and its range.
inline void print_renderer_ratio(const InterleavedRatio& ratio) {
    std::printf("in %d rounds of each renderer in turn, per frame (median %s): "
                "render_frame_plain %.1f us, render_frame %.1f us\n",
                RATIO_ROUNDS, round_clock_name(),
                ratio.first_median_ns / CAMERA_PATH_FRAMES / 1000.0,
                ratio.second_median_ns / CAMERA_PATH_FRAMES / 1000.0);
    std::printf("render_frame_plain / render_frame = %.2f (per-round ratios %.2f-%.2f)\n",
                ratio.median, ratio.lowest, ratio.highest);
}
