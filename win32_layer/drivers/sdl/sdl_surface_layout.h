// The window surface formats whose pixels the SDL display driver writes with its own conversion
// (pixel_conversion.h), and the layout of each. For any other format the driver falls back to
// SDL_ConvertPixels, which gives the same bytes, only more slowly. Used by display_sdl.cpp and
// by the test that holds the conversion to SDL's own.
#pragma once

#include "win32_layer/drivers/sdl/pixel_conversion.h"

#include <SDL.h>

struct SdlSurfaceLayout {
    Uint32 format; // SDL_PIXELFORMAT_*
    PixelLayout layout;
};

// The accepted formats. The packed 32-bit ones are named by their value, not their bytes, so
// their byte order holds on little-endian machines only; elsewhere only the byte-array formats
// are taken.
inline constexpr SdlSurfaceLayout SDL_SURFACE_LAYOUTS[] = {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    {SDL_PIXELFORMAT_XRGB8888, PixelLayout::bgrx32}, // the usual X11 and console surface
    {SDL_PIXELFORMAT_ARGB8888, PixelLayout::bgra32},
    {SDL_PIXELFORMAT_XBGR8888, PixelLayout::rgbx32},
    {SDL_PIXELFORMAT_ABGR8888, PixelLayout::rgba32},
#endif
    {SDL_PIXELFORMAT_BGR24, PixelLayout::bgr24},
    {SDL_PIXELFORMAT_RGB24, PixelLayout::rgb24},
};

// The layout of surface format `format`; false when the driver does not convert it itself.
inline bool sdl_surface_layout(Uint32 format, PixelLayout* layout) {
    for (const SdlSurfaceLayout& accepted : SDL_SURFACE_LAYOUTS) {
        if (accepted.format == format) {
            *layout = accepted.layout;
            return true;
        }
    }
    return false;
}
