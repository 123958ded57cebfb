// Storage of the shell's platform state; the handles are filled in by WinMain.
#include "shell/shell.h"

#include "world/world_state.h"

HINSTANCE instance;
int screen_width;
int screen_height;
std::uint32_t start_tick;
HWND main_window;
HDC window_dc;
HDC memory_dc;
HBITMAP frame_bitmap;
HBRUSH black_brush;

// Negative height: the top row comes first, so the surface memory has the Frame layout exactly
// (768 bytes a row, a multiple of 4, so no padding between rows).
BITMAPINFOHEADER frame_header = {sizeof(BITMAPINFOHEADER),
                                 FRAME_WIDTH,
                                 -FRAME_HEIGHT,
                                 1,
                                 24,
                                 BI_RGB,
                                 0,
                                 FRAME_PIXELS_PER_METRE,
                                 FRAME_PIXELS_PER_METRE,
                                 0,
                                 0};
