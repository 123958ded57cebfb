// The program's pointer as a captured pointer's movements move it: held in display pixels from
// the screen's top-left corner, on a screen of `screen_size` screen pixels, each `scale` display
// pixels, along one axis. A movement moves it and holds it on the screen (as a real pointer stays
// on its screen); the program sees the screen pixel under it; a return to a screen pixel keeps
// the travel inside the pixel, so that movements smaller than a screen pixel add up. The Win32
// layer keeps the viewer's pointer so (win32_layer/screen_scale.cpp), and the explainer's
// steering follows the same rule (web/page_pictures.cpp).
#pragma once

#include <algorithm>

// value / divisor rounded toward minus infinity; divisor 1 or more.
constexpr long long held_floor_divide(long long value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The pointer `kept` moved by `by` display pixels, held inside the screen.
constexpr long long held_pointer_moved(long long kept, long long by, int screen_size, int scale) {
    return std::clamp<long long>(kept + by, 0, static_cast<long long>(screen_size) * scale - 1);
}

// The screen pixel under the pointer.
constexpr long long held_pointer_pixel(long long kept, int scale) {
    return held_floor_divide(kept, scale);
}

// The pointer's travel inside its screen pixel, 0..scale - 1.
constexpr long long held_pointer_travel(long long kept, int scale) {
    return kept - held_floor_divide(kept, scale) * scale;
}

// The pointer put on screen pixel `pixel`, its travel inside a pixel kept.
constexpr long long held_pointer_put(long long pixel, long long kept, int scale) {
    return pixel * scale + held_pointer_travel(kept, scale);
}
