// What the gallery and the explainer show, drawn by the program's own code from the one world
// record (world_state: its maps, its camera, its frame memory): the view, each pass alone, the
// maps with the outline of the cells the rays sample and the camera's cell marked, the palette,
// the camera steered by the pointer as in the viewer, and the explainer's numbers. Pictures are
// canvas pixels, so the pages only copy them.
//
// Each picture is written into one static PagePicture, which the next picture replaces; a page
// copies it at once. world_state.frame must point at frame memory before a view or a pass.
#pragma once

#include "render/picture_pixels.h"
#include "world/world_state.h"

#include <cstddef>
#include <cstdint>

// A picture as the pages read it from the program's memory: width and height as two 32-bit
// numbers, then width x height pixels top row first, four bytes each (red, green, blue, alpha).
struct PagePicture {
    std::int32_t width;
    std::int32_t height;
    std::uint8_t rgba[MAP_SAMPLES * 4]; // room for the largest picture, a map
};
static_assert(offsetof(PagePicture, rgba) == 8);

inline constexpr int PAGE_PALETTE_MAX_ROWS = MAP_SAMPLES / PALETTE_SIZE; // rows a strip may have

// The complete view from world_state's camera, as the program renders it.
const PagePicture& view_picture();

// One pass alone on a black frame, after the eye height for the camera: the sky, or the terrain.
const PagePicture& sky_picture();
const PagePicture& terrain_picture();

// A map's 65,536 samples (`samples`, the map named `map`) as grey, stretched or as they are.
const PagePicture& map_picture(const std::uint8_t* samples, MapName map, bool stretched);

// What lies over the map named `map`: the camera's cell and the eight around it in MARK_CAMERA,
// with a ring around them in MARK_RING (the cells whose distance from the camera's cell is from
// MARK_RING_INNER to MARK_RING_OUTER cells, so that it is found at a glance), and, with
// `sampled`, the outline of the cells the rays sample (the cloud map's: the ceiling rows'; the
// others': the terrain slices') in MARK_SAMPLED: each sampled cell beside one that is not; all
// of it wrapping as the map does, everything else transparent. Sets the eye height for the
// camera.
const PagePicture& marks_picture(MapName map, bool sampled);
inline constexpr std::uint8_t MARK_CAMERA[4] = {255, 0, 0, 255}; // opaque red
inline constexpr std::uint8_t MARK_RING[4] = {255, 96, 0, 255};  // opaque orange
inline constexpr int MARK_RING_INNER = 5;                        // cells, Euclidean
inline constexpr int MARK_RING_OUTER = 6;
inline constexpr std::uint8_t MARK_SAMPLED[4] = {255, 230, 0, 200}; // yellow, a thin line

// The palette as a strip of `rows` rows alike (1..PAGE_PALETTE_MAX_ROWS; outside, the nearer
// end), entry 0 on the left.
const PagePicture& palette_picture(int rows);

// The explainer's steering, as in the viewer on a screen of screen_width x screen_height pixels
// at `scale` (common/held_pointer.h): each move starts with the pointer at CURSOR_HOME, its travel
// inside that pixel kept from the last move; the movement (device pixels right and down) takes it
// there or to the screen's edge, and the viewer's own rule (steer_camera) moves world_state's
// camera by the screen pixel's offset from home. Returns whether the camera moved (a movement
// that leaves the pointer on its home pixel does nothing but keep its travel).
bool steer_by_pointer(std::int32_t movement_x, std::int32_t movement_y, int screen_width,
                      int screen_height, int scale);

// Forgets the steering's travel inside the home pixel (a new world, another scale).
void steer_from_home();

// The explainer's numbers for the world of `tick` seen from world_state's camera, four lines:
// "tick T", "camera X, Y (1/16 cell), cell CX, CY", "eye height E (1/256 unit)" and what that
// unit is. Sets the eye height for the camera. The text stays valid until the next call.
const char* explainer_numbers(std::uint32_t tick);
