// The pages' pictures: the renderer's frames and the maps turned into canvas pixels, the sampled
// cells and the camera's cell over the maps, the steering and the numbers.
#include "web/page_pictures.h"

#include "common/held_pointer.h"
#include "render/render.h"
#include "render/sampled_cells.h"
#include "shell/shell.h"
#include "world/camera_steering.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

PagePicture picture;
Map sampled; // the cells the rays sample, for the marks
Map outline; // the ends of their span in each map row
char numbers[320];
// The steering pointer's travel inside its home pixel, display pixels (held_pointer.h).
long long travel_x = 0;
long long travel_y = 0;
int travel_scale = 1;

const PagePicture& frame_picture() {
    picture.width = FRAME_WIDTH;
    picture.height = FRAME_HEIGHT;
    frame_pixels(world_state.frame->bytes, FRAME_WIDTH * FRAME_HEIGHT, PixelOrder::rgba,
                 picture.rgba);
    return picture;
}

// Cells from the camera's cell to map cell (x, y) on each axis, -128..127 on the wrapping map.
int cells_from_camera(int cell, std::int32_t camera) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(cell - camera_cell(camera)));
}

// Whether map cell (x, y) is the camera's or one of the eight around it.
bool near_camera(int x, int y) {
    const int across = cells_from_camera(x, world_state.camera_x);
    const int along = cells_from_camera(y, world_state.camera_y);
    return across >= -1 && across <= 1 && along >= -1 && along <= 1;
}

// Whether map cell (x, y) lies on the ring around the camera's cell.
bool on_ring(int x, int y) {
    const int across = cells_from_camera(x, world_state.camera_x);
    const int along = cells_from_camera(y, world_state.camera_y);
    const int squared = across * across + along * along;
    return squared >= MARK_RING_INNER * MARK_RING_INNER &&
           squared <= MARK_RING_OUTER * MARK_RING_OUTER;
}

// Marks in `edges` the ends of each map row's sampled span: the shortest run of the row, wrapping,
// that holds all its sampled cells (its first and its last cell; of two as short, the one that
// starts in the lower column); a row sampled all along, or not at all, has none.
void mark_span_ends(const Map& cells, Map& edges) {
    for (int y = 0; y < MAP_SIZE; ++y) {
        const std::uint8_t* row = cells + y * MAP_SIZE;
        std::uint8_t* out = edges + y * MAP_SIZE;
        std::memset(out, 0, MAP_SIZE);
        // The span is all but the longest run of cells not sampled (wrapping): each such run ends
        // just before a sampled cell, where the span starts.
        int run = 0;
        for (int x = 0; x < MAP_SIZE; ++x) {
            run = row[x] == 0 ? run + 1 : 0; // the run reaching the row's end, to wrap on
        }
        int longest = 0;
        int start = -1;
        for (int x = 0; x < MAP_SIZE; ++x) {
            if (row[x] != 0) {
                if (run > longest) {
                    longest = run;
                    start = x;
                }
                run = 0;
            } else {
                run = std::min(run + 1, MAP_SIZE);
            }
        }
        if (start < 0 || longest == 0) {
            continue;
        }
        out[start] = 1;
        out[(start - longest - 1 + MAP_SIZE) & (MAP_SIZE - 1)] = 1;
    }
}

// One axis of a move: the pointer from home by `movement` on a screen `size` pixels long at
// `scale`, its travel kept; returns the screen pixel it reaches.
long long moved_from_home(long long home, std::int32_t movement, int size, int scale,
                          long long* travel) {
    const long long kept =
        held_pointer_moved(home * scale + *travel, movement, size > 0 ? size : 1, scale);
    *travel = held_pointer_travel(kept, scale);
    return held_pointer_pixel(kept, scale);
}

} // namespace

const PagePicture& view_picture() {
    render_frame();
    return frame_picture();
}

const PagePicture& sky_picture() {
    *world_state.frame = Frame{};
    update_eye_height();
    sky_pass();
    return frame_picture();
}

const PagePicture& terrain_picture() {
    *world_state.frame = Frame{};
    update_eye_height();
    terrain_pass();
    return frame_picture();
}

const PagePicture& map_picture(const std::uint8_t* samples, MapName map, bool stretched) {
    picture.width = MAP_SIZE;
    picture.height = MAP_SIZE;
    for (int index = 0; index < MAP_SAMPLES; ++index) {
        const std::uint8_t grey =
            stretched ? stretched_sample(map, samples[index]) : samples[index];
        std::uint8_t* pixel = picture.rgba + index * 4;
        pixel[0] = grey;
        pixel[1] = grey;
        pixel[2] = grey;
        pixel[3] = 255;
    }
    return picture;
}

const PagePicture& marks_picture(MapName map, bool show_sampled) {
    update_eye_height();
    if (map == MapName::cloud) {
        mark_cloud_cells(sampled);
    } else {
        mark_terrain_cells(sampled);
    }
    mark_span_ends(sampled, outline);
    picture.width = MAP_SIZE;
    picture.height = MAP_SIZE;
    for (int index = 0; index < MAP_SAMPLES; ++index) {
        const int x = index % MAP_SIZE;
        const int y = index / MAP_SIZE;
        const std::uint8_t* mark = near_camera(x, y)                     ? MARK_CAMERA
                                   : on_ring(x, y)                       ? MARK_RING
                                   : show_sampled && outline[index] != 0 ? MARK_SAMPLED
                                                                         : nullptr;
        if (mark != nullptr) {
            std::memcpy(picture.rgba + index * 4, mark, 4);
        } else {
            std::memset(picture.rgba + index * 4, 0, 4);
        }
    }
    return picture;
}

const PagePicture& palette_picture(int rows) {
    rows = rows < 1 ? 1 : rows > PAGE_PALETTE_MAX_ROWS ? PAGE_PALETTE_MAX_ROWS : rows;
    picture.width = PALETTE_SIZE;
    picture.height = rows;
    palette_strip_pixels(world_state.palette, rows, PixelOrder::rgba, picture.rgba);
    return picture;
}

void steer_from_home() {
    travel_x = 0;
    travel_y = 0;
}

bool steer_by_pointer(std::int32_t movement_x, std::int32_t movement_y, int screen_width,
                      int screen_height, int scale) {
    scale = scale >= 1 ? scale : 1;
    if (scale != travel_scale) {
        travel_scale = scale;
        steer_from_home();
    }
    const long long x = moved_from_home(CURSOR_HOME.x, movement_x, screen_width, scale, &travel_x);
    const long long y = moved_from_home(CURSOR_HOME.y, movement_y, screen_height, scale, &travel_y);
    if (x == CURSOR_HOME.x && y == CURSOR_HOME.y) {
        return false;
    }
    steer_camera(&world_state.camera_x, &world_state.camera_y,
                 static_cast<std::uint32_t>(x - CURSOR_HOME.x),
                 static_cast<std::uint32_t>(y - CURSOR_HOME.y));
    return true;
}

const char* explainer_numbers(std::uint32_t tick) {
    update_eye_height();
    std::snprintf(numbers, sizeof numbers,
                  "tick %u\ncamera %d, %d (1/16 cell), cell %d, %d\neye height %d (1/256 unit)\n"
                  "(a unit is one step of the height map's samples, 0 to 255: the eye's height "
                  "is kept in 256ths of it, 8.8 fixed point)",
                  static_cast<unsigned>(tick), static_cast<int>(world_state.camera_x),
                  static_cast<int>(world_state.camera_y),
                  static_cast<int>(camera_cell(world_state.camera_x)),
                  static_cast<int>(camera_cell(world_state.camera_y)),
                  static_cast<int>(world_state.camera_height));
    return numbers;
}
