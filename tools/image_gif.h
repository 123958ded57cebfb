// Animated GIF files: frames of one size made of 8-bit indices into one global table of 256
// colours, each shown for its own delay, the animation looping for ever. Every pixel is stored as
// its index, so a decoder gives back exactly the frames it was given.
//
// A frame after the first stores only the rectangle that differs from the frame before, left in
// place for the next one (disposal "do not dispose"); inside the rectangle, pixels that did not
// change may be the frame's transparent entry (one the rectangle's new pixels do not use), where
// that encodes smaller. A frame identical to the one before is a single transparent pixel, which
// is how a delay longer than one frame can hold is carried on.
//
// The file is written through a replacement (common/replacement_file.h): begun, given frames,
// then finished, which puts it in place; abandoned, or failed at any step, it leaves nothing. The
// path "-" writes to standard output instead. Errors are one line, "cannot write PATH: reason".
#pragma once

#include "common/replacement_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ColorMapObject;

inline constexpr int GIF_COLOURS = 256;
inline constexpr int GIF_MAX_DELAY_CS = 65535; // the longest a frame can be shown, 1/100 s

// An animation being written.
struct GifAnimation {
    ReplacementFile file;          // unused on standard output
    std::FILE* stream = nullptr;   // file.stream or stdout; null when none is being written
    std::string target;            // the path, or "-"
    ColorMapObject* map = nullptr; // the global table, for the encoder
    int width = 0;
    int height = 0;
    int frames = 0;
    int write_errno = 0;                // the stream's first failure
    std::vector<std::uint8_t> previous; // the last frame given: what a viewer shows now
    std::vector<std::uint8_t> encoded;  // the frame being encoded, then its rival
    std::vector<std::uint8_t> rival;
    std::vector<std::uint8_t> rectangle; // one rectangle's indices, rows top first
};

// Starts an animation of width x height frames (1..65535 each) with colours as 0x00RRGGBB.
bool begin_gif_animation(const std::string& path, int width, int height,
                         const std::uint32_t (&colours)[GIF_COLOURS], GifAnimation* animation,
                         std::string* error);

// Appends a frame of width x height indices, top row first, shown for delay_cs (0..65535).
bool add_gif_frame(GifAnimation* animation, const std::uint8_t* indices, int delay_cs,
                   std::string* error);

// Ends the animation and puts the file in place.
bool finish_gif_animation(GifAnimation* animation, std::string* error);

// Drops the animation; no file is left behind.
void abandon_gif_animation(GifAnimation* animation);
