// Animated GIFs read back for tests, through giflib's decoder: every frame as plain RGB with its
// delay, as a viewer shows it, and whether the animation loops for ever. Frames are drawn as GIF89a
// has them: the first covers the whole picture; each later one is a rectangle drawn over what the
// frame before left (disposal "none" or "do not dispose"), its transparent entry, if it names
// one, leaving the pixel below. Only what our writer makes is accepted besides: one global colour
// table, no local tables, no interlacing, no other disposal.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct GifFrames {
    int width = 0;
    int height = 0;
    int colours = 0;                            // entries in the global colour table
    bool loops_for_ever = false;                // a NETSCAPE2.0 extension with count 0
    std::vector<std::vector<std::uint8_t>> rgb; // per frame: red, green, blue, rows top first
    std::vector<int> delays_cs;                 // per frame, 1/100 s
    std::vector<GifImageDesc> stored;           // per frame, the rectangle the file holds
    std::vector<int> transparent;               // per frame, its transparent entry or -1
};

// Decodes the GIF file at path; false with *error set when it cannot or is not of that form.
inline bool read_gif_frames(const std::string& path, GifFrames* out, std::string* error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr) {
        *error = std::string("cannot open ") + path + ": " + GifErrorString(code);
        return false;
    }
    const auto fail = [&](const std::string& why) {
        *error = path + ": " + why;
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
        return false;
    };
    if (DGifSlurp(gif) != GIF_OK) {
        return fail(std::string("cannot decode: ") + GifErrorString(gif->Error));
    }
    if (gif->SColorMap == nullptr) {
        return fail("no global colour table");
    }
    *out = GifFrames{};
    out->width = gif->SWidth;
    out->height = gif->SHeight;
    out->colours = gif->SColorMap->ColorCount;
    // The decoder files the extensions before the first frame with that frame.
    const int blocks = gif->ImageCount > 0 ? gif->SavedImages[0].ExtensionBlockCount : 0;
    for (int i = 0; i + 1 < blocks; ++i) {
        const ExtensionBlock& block = gif->SavedImages[0].ExtensionBlocks[i];
        const ExtensionBlock& count = gif->SavedImages[0].ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
            out->loops_for_ever = count.ByteCount == 3 && count.Bytes[0] == 1 &&
                                  count.Bytes[1] == 0 && count.Bytes[2] == 0;
        }
    }
    std::vector<int> canvas(static_cast<std::size_t>(out->width) * out->height, -1);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        const GifImageDesc& desc = image.ImageDesc;
        const std::string frame = "frame " + std::to_string(f);
        if (desc.ColorMap != nullptr || desc.Interlace) {
            return fail(frame + " has a colour table of its own or is interlaced");
        }
        if (desc.Left < 0 || desc.Top < 0 || desc.Width < 1 || desc.Height < 1 ||
            desc.Left + desc.Width > out->width || desc.Top + desc.Height > out->height) {
            return fail(frame + " reaches past the picture");
        }
        if (f == 0 && (desc.Width != out->width || desc.Height != out->height)) {
            return fail("the first frame does not cover the picture");
        }
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif, f, &control) != GIF_OK) {
            return fail(frame + " has no delay");
        }
        if (control.DisposalMode != DISPOSAL_UNSPECIFIED &&
            control.DisposalMode != DISPOSE_DO_NOT) {
            return fail(frame + " has disposal " + std::to_string(control.DisposalMode));
        }
        out->delays_cs.push_back(control.DelayTime);
        out->stored.push_back(desc);
        out->transparent.push_back(control.TransparentColor);
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const int entry = image.RasterBits[y * desc.Width + x];
                if (entry == control.TransparentColor) {
                    continue;
                }
                if (entry >= out->colours) {
                    return fail(frame + " uses entry " + std::to_string(entry) +
                                " past the colour table");
                }
                canvas[static_cast<std::size_t>(desc.Top + y) * out->width + desc.Left + x] = entry;
            }
        }
        std::vector<std::uint8_t> rgb;
        rgb.reserve(static_cast<std::size_t>(out->width) * out->height * 3);
        for (const int entry : canvas) {
            if (entry < 0) {
                return fail(frame + " leaves a pixel that no frame has drawn");
            }
            const GifColorType& colour = gif->SColorMap->Colors[entry];
            rgb.insert(rgb.end(), {colour.Red, colour.Green, colour.Blue});
        }
        out->rgb.push_back(std::move(rgb));
    }
    DGifCloseFile(gif, &code);
    return true;
}
