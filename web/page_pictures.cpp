// The pages' pictures: the renderer's frames and the maps turned into canvas pixels, the sampled
// cells and the camera's cell over the maps, the steering and the numbers.
#include "web/page_pictures.h"

#include "render/render.h"
#include "render/sampled_cells.h"
#include "shell/shell.h"
#include "world/camera_steering.h"

#include <cstdio>
#include <cstring>

namespace {

PagePicture picture;
Map sampled; // the cells the rays sample, for the marks
char numbers[160];

const PagePicture& frame_picture() {
    picture.width = FRAME_WIDTH;
    picture.height = FRAME_HEIGHT;
    frame_pixels(world_state.frame->bytes, FRAME_WIDTH * FRAME_HEIGHT, PixelOrder::rgba,
                 picture.rgba);
    return picture;
}

// Whether map cell (x, y) is the camera's or one of the eight around it, on the wrapping map.
bool near_camera(int x, int y) {
    const int across = (x - camera_cell(world_state.camera_x) + 1) & (MAP_SIZE - 1);
    const int along = (y - camera_cell(world_state.camera_y) + 1) & (MAP_SIZE - 1);
    return across < 3 && along < 3;
}

// The pointer's coordinate after a movement from home, held on a screen `size` pixels long.
std::int64_t held(std::int64_t home, std::int32_t movement, int size) {
    const std::int64_t at = home + movement;
    const std::int64_t last = size > 0 ? size - 1 : 0;
    return at < 0 ? 0 : at > last ? last : at;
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

const PagePicture& marks_picture(MapName map) {
    update_eye_height();
    if (map == MapName::cloud) {
        mark_cloud_cells(sampled);
    } else {
        mark_terrain_cells(sampled);
    }
    picture.width = MAP_SIZE;
    picture.height = MAP_SIZE;
    for (int index = 0; index < MAP_SAMPLES; ++index) {
        const std::uint8_t* mark = near_camera(index % MAP_SIZE, index / MAP_SIZE) ? MARK_CAMERA
                                   : sampled[index] != 0                           ? MARK_SAMPLED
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

bool steer_by_pointer(std::int32_t movement_x, std::int32_t movement_y, int window_width,
                      int window_height) {
    const std::int64_t x = held(CURSOR_HOME.x, movement_x, window_width);
    const std::int64_t y = held(CURSOR_HOME.y, movement_y, window_height);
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
                  "tick %u\ncamera %d, %d (1/16 cell), cell %d, %d\neye height %d (1/256 unit)",
                  static_cast<unsigned>(tick), static_cast<int>(world_state.camera_x),
                  static_cast<int>(world_state.camera_y),
                  static_cast<int>(camera_cell(world_state.camera_x)),
                  static_cast<int>(camera_cell(world_state.camera_y)),
                  static_cast<int>(world_state.camera_height));
    return numbers;
}
