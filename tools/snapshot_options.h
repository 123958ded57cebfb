// Command line of mirn-snapshot: which world, which camera, which picture (a still, or an
// animation of a recorded flight, sampled at a fixed rate or move by move, or of a straight glide),
// how large, and where.
//
// The options are a table (common/option_table.h) that the one reader walks and the usage text is
// laid out from. Numbers are decimal or 0x-prefixed hexadecimal, with no sign, no spaces and no
// trailing characters; the glide's steps are signed decimal. Values past an option's range are
// refused rather than wrapped. Errors are one line that names the problem and the allowed form.
#pragma once

#include "common/option_table.h"
#include "tools/image_file.h"
#include "world/world_state.h"

#include <cstdint>
#include <string>
#include <vector>

// What the snapshot shows: the rendered view, or one of the world's 256 x 256 maps.
enum class SnapshotSubject {
    view,    // the 256 x 200 frame from the camera
    height,  // the raw relief, as grown before the shade replaces it
    smooth,  // the smoothed relief
    shade,   // the slope shade
    cloud,   // the cloud ceiling's palette indices
    sky,     // the view's sky pass alone (rows 0..135), the rest black
    terrain, // the view's terrain pass alone, the rest black
    palette, // the 256 palette entries as a strip, PALETTE_STRIP_HEIGHT rows
    sheet,   // the first views of many worlds in a grid, each with its tick under it
};

// Whether the picture is one still or an animated GIF of many views.
enum class SnapshotMotion {
    still,        // one picture: the view or a map
    flight,       // every frame of a flight file recorded by the viewer
    glide,        // frames from the camera onwards, each moved by the same step
    flight_still, // one still: the view a flight file's flight showed at options.at_ms
};

inline constexpr int SNAPSHOT_MAX_SCALE = 16;      // the largest enlargement, each way
inline constexpr int GLIDE_MAX_STEP = CAMERA_MASK; // the largest glide step either way, 1/16 cell
inline constexpr int GLIDE_MAX_FRAMES = 100000;
inline constexpr int GLIDE_FRAME_MS = 40;     // each glide frame is shown for 1/25 s
inline constexpr int ICON_MAX_SIZE = 1024;    // the largest icon side, in pixels
inline constexpr int FLIGHT_MAX_FPS = 100;    // the most frames a second a flight is sampled at
inline constexpr int FLIGHT_DEFAULT_FPS = 25; // what a flight is sampled at unless told
inline constexpr std::int64_t FLIGHT_MAX_AT_MS = UINT32_MAX; // --at, before the flight is read
inline constexpr int PALETTE_STRIP_HEIGHT = 16; // rows of the palette strip, one column an entry
inline constexpr int SHEET_MAX_COUNT = 32768;   // every world once
inline constexpr int SHEET_MAX_COLUMNS = 255;   // the most --columns takes; past 252 a row is
                                                // wider than an image (IMAGE_MAX_SIDE)
inline constexpr int SHEET_DEFAULT_COLUMNS = 8;
inline constexpr long long SHEET_MAX_PIXELS = 1LL << 28; // 768 MiB of pixels, held whole

// Everything one run needs; the defaults are the program's own start-up world and camera.
struct SnapshotOptions {
    std::uint32_t tick = 0;               // tick given to the world build, 0..UINT32_MAX
    std::int32_t camera_x = CAMERA_START; // 1/16 map cell, 0..CAMERA_MASK
    std::int32_t camera_y = CAMERA_START; // 1/16 map cell, 0..CAMERA_MASK
    int scale = 1;                        // nearest-neighbour enlargement, 1..SNAPSHOT_MAX_SCALE
    SnapshotSubject subject = SnapshotSubject::view;
    std::string output;              // path, or "-" for standard output (PNG, or GIF)
    ImageKind kind = ImageKind::png; // file format of a still, from the output path
    SnapshotMotion motion = SnapshotMotion::still;
    std::string flight_path;      // flight: the file to read
    int fps = FLIGHT_DEFAULT_FPS; // flight: frames a second, 1..FLIGHT_MAX_FPS; 0 for one a move
    std::uint32_t at_ms = 0;      // flight_still: the instant, ms since the flight's start
    std::int32_t glide_dx =
        0; // glide: step per frame, 1/16 cell to the right, |dx| <= GLIDE_MAX_STEP
    std::int32_t glide_dy = 0; // glide: step per frame, 1/16 cell forward, |dy| <= GLIDE_MAX_STEP
    int frames = 0;            // glide: frames in all, 1..GLIDE_MAX_FRAMES
    int icon_size = 0; // 0 for the view as it is, else the side of a square icon, 1..ICON_MAX_SIZE
    bool stretch = false;          // maps: shade and cloud stretched over 0..255 to be seen
    std::uint32_t sheet_first = 0; // sheet: the first tile's tick
    int sheet_count = 0;           // sheet: worlds shown, 1..SHEET_MAX_COUNT
    int sheet_columns = 0;         // sheet: tiles a row, 1..SHEET_MAX_COLUMNS
};

// What the command line asks for.
enum class SnapshotRequest {
    run,     // *options holds a complete, valid request
    help,    // print snapshot_usage() and succeed
    version, // print the version and succeed
    error,   // *error holds one line naming the problem
};

// The program's options: each option's spellings, value, limits and help, and which go together.
const OptionTable& snapshot_option_table();

// Parses the arguments after the program name; --help and --version take effect where they
// appear. Writes *options only once every argument has been read; on error sets *error.
SnapshotRequest parse_snapshot_options(const std::vector<std::string>& arguments,
                                       SnapshotOptions* options, std::string* error);

// The usage text printed by --help, several lines, ending in a newline.
const char* snapshot_usage();
