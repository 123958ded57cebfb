// The part of a fill or copy that lies on the window as it is at that moment. The layer's
// rectangles lie inside the display as it last heard of it; the window can have changed since
// (an output's scale, a resolution, full screen left) before its change has reached the layer, so
// the SDL driver cuts every fill and copy to the surface (or the X window) it draws on now, and
// never reads or writes outside either. Pure arithmetic on display pixels, tested on its own.
#pragma once

// A rectangle cut to a surface: where it goes, and how far into the source it starts.
struct SurfaceClip {
    int x;      // on the surface, 0..surface width - 1
    int y;      // 0..surface height - 1
    int width;  // 1 or more
    int height; // 1 or more
    int skip_x; // source columns cut off at the left
    int skip_y; // source rows cut off at the top
};

// The part of the rectangle (x, y, width, height) on a surface_width x surface_height surface,
// into *clip; false when nothing of it is on the surface (a size of 0 or less included).
inline bool clip_to_surface(int x, int y, int width, int height, int surface_width,
                            int surface_height, SurfaceClip* clip) {
    // In 64 bits: a rectangle far off the surface must not wrap around onto it.
    const long long left = x < 0 ? 0 : x;
    const long long top = y < 0 ? 0 : y;
    const long long right = static_cast<long long>(x) + width;
    const long long bottom = static_cast<long long>(y) + height;
    const long long cut_right = right < surface_width ? right : surface_width;
    const long long cut_bottom = bottom < surface_height ? bottom : surface_height;
    if (width <= 0 || height <= 0 || left >= cut_right || top >= cut_bottom) {
        return false;
    }
    clip->x = static_cast<int>(left);
    clip->y = static_cast<int>(top);
    clip->width = static_cast<int>(cut_right - left);
    clip->height = static_cast<int>(cut_bottom - top);
    clip->skip_x = static_cast<int>(left - x);
    clip->skip_y = static_cast<int>(top - y);
    return true;
}
