// What the gallery and the explainer pages call in the viewer's own WebAssembly: the reading of
// their address, the world build, the steps from world to world, and the pictures (view, passes,
// maps and what lies over them, palette) and numbers they show, so that every picture and every
// number on those pages comes from the code the viewer runs. Those pages load the program
// without starting it (Module.noInitialRun), so the one world record is theirs alone.
//
// Every picture is drawn in page_frame, never in the frame memory the running program shows.
// The pointers returned stay valid for the life of the page: they point into static storage.
// A picture (web/page_pictures.h) holds until the next one is asked for.
#include "render/picture_pixels.h"
#include "render/render.h"
#include "shell/shell.h"
#include "web/page.h"
#include "web/page_address.h"
#include "web/page_layout.h"
#include "web/page_pictures.h"
#include "world/world_state.h"
#include "world/world_ticks.h"

#include <emscripten/emscripten.h>
#include <windows.h>

#include <cstdint>

namespace {

Frame page_frame; // 256 x 200, blue, green, red: the last picture asked for
Map raw_relief;   // the height map as grown, kept because the shade is written over it

AddressPage address_page = AddressPage::viewer;
AddressReading address{}; // the page's address, as the last page_open_* read it

// Reads the page's address; returns nullptr when it is good, else the one line to show.
const char* open_page(AddressPage page) {
    char query[ADDRESS_QUERY_CAPACITY];
    const int query_length = page_address_query(query, sizeof query);
    address_page = page;
    address = read_address(query, query_length, page);
    return address.refused ? address.line : nullptr;
}

// The name of page_map's map `which`, which hands out the cloud map for any other number.
MapName map_of(int which) {
    return which >= 0 && which < MAP_NAMES ? static_cast<MapName>(which) : MapName::cloud;
}

} // namespace

extern "C" {

// Grows the world of `tick` exactly as the program's start-up does, keeping a copy of the raw
// relief on the way; the camera goes back to the start position.
EMSCRIPTEN_KEEPALIVE void page_build_world(std::uint32_t tick) {
    world_state = WorldState{};
    world_state.frame = &page_frame;
    build_world(tick, raw_relief);
    steer_from_home();
}

// A map's 65,536 samples: 0 height (as grown), 1 smooth, 2 shade, 3 cloud.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_map(int which) {
    switch (which) {
    case 0:
        return raw_relief;
    case 1:
        return world_state.smooth_map;
    case 2:
        return world_state.shade_map;
    default:
        return world_state.cloud_map;
    }
}

// ---- The address.

// The gallery's and the explainer's reading of their address (web/page_address.h): nullptr when
// it is good, else the line (UTF-8) to show in place of the page.
EMSCRIPTEN_KEEPALIVE const char* page_open_gallery() {
    return open_page(AddressPage::gallery);
}

// The explainer steers as the viewer would in the same window: at the scale the viewer's layer
// chooses there (the address's, or the automatic one with the room of the viewer's controls).
EMSCRIPTEN_KEEPALIVE const char* page_open_explainer() {
    const char* refusal = open_page(AddressPage::explainer);
    if (refusal == nullptr) {
        win32_layer_reset();
        win32_set_screen_scale(
            address.scale.source == ScaleSource::fixed ? address.scale.scale
                                                       : WIN32_AUTOMATIC_SCALE,
            {LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT});
        win32_set_view_hooks({page_room, nullptr});
    }
    return refusal;
}

// Names the world of `tick` in the address as the viewer does (tick=N added, the other
// parameters kept), without a reload; the title stays the page's.
EMSCRIPTEN_KEEPALIVE void page_put_world_in_address(std::uint32_t tick) {
    page_put_tick_in_address(tick);
}

// The tick the address names (the gallery's from, the explainer's tick); without one the
// gallery's run starts at tick 0 and the explainer's world comes from the clock, as the viewer's.
EMSCRIPTEN_KEEPALIVE std::uint32_t page_address_tick() {
    return shown_tick(address, address_page, GetTickCount());
}

// 1 when the address names the tick, else 0.
EMSCRIPTEN_KEEPALIVE int page_address_tick_given() {
    return address.tick.source == TickSource::fixed ? 1 : 0;
}

// The scale the address names, to pass on to the viewer; 0 when it names none.
EMSCRIPTEN_KEEPALIVE int page_address_scale() {
    return address.scale.source == ScaleSource::fixed ? address.scale.scale : 0;
}

// ---- Layout (web/page_layout.h).

// The gallery's grid in a window of width x height device pixels at `ratio`, its first row `top`
// device pixels down: eight 32-bit numbers, PageGalleryGrid's fields in their order.
EMSCRIPTEN_KEEPALIVE const PageGalleryGrid* page_gallery_layout(int width, int height, int top,
                                                                double ratio) {
    static PageGalleryGrid grid;
    grid = page_gallery_grid(width, height, top, ratio);
    return &grid;
}
static_assert(sizeof(PageGalleryGrid) == 8 * sizeof(std::int32_t));

// The explainer's scale for a picture `picture_width` pixels wide in room_css CSS pixels, at
// most most_css wide, at `ratio` (page_picture_scale).
EMSCRIPTEN_KEEPALIVE int page_picture_layout(int picture_width, double room_css, int most_css,
                                             double ratio) {
    return page_picture_scale(picture_width, room_css, most_css, ratio);
}

// ---- From world to world (world/world_ticks.h).

// The tick after `tick` whose world is the next different one.
EMSCRIPTEN_KEEPALIVE std::uint32_t page_next_world_tick(std::uint32_t tick) {
    return next_world_tick(tick);
}

// The first tick of the world `steps` worlds on from tick's (back, when negative).
EMSCRIPTEN_KEEPALIVE std::uint32_t page_world_tick_after(std::uint32_t tick, std::int32_t steps) {
    return world_tick_after(tick, steps);
}

// How many different worlds the ticks grow.
EMSCRIPTEN_KEEPALIVE std::uint32_t page_distinct_worlds() {
    return DISTINCT_WORLDS;
}

// ---- Pictures (web/page_pictures.h), from the camera of the world built last: each returns a
// PagePicture.

EMSCRIPTEN_KEEPALIVE const PagePicture* page_view_rgba() {
    world_state.frame = &page_frame;
    return &view_picture();
}

EMSCRIPTEN_KEEPALIVE const PagePicture* page_sky_rgba() {
    world_state.frame = &page_frame;
    return &sky_picture();
}

EMSCRIPTEN_KEEPALIVE const PagePicture* page_terrain_rgba() {
    world_state.frame = &page_frame;
    return &terrain_picture();
}

// The maps page_map hands out, 0..page_map_count() - 1, each by its name ("height", ...).
EMSCRIPTEN_KEEPALIVE int page_map_count() {
    return MAP_NAMES;
}

// Map `which`'s name (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* page_map_name(int which) {
    return map_name(map_of(which));
}

// Map `which` as grey, stretched (1) or as it is (0).
EMSCRIPTEN_KEEPALIVE const PagePicture* page_map_rgba(int which, int stretched) {
    return &map_picture(page_map(which), map_of(which), stretched != 0);
}

// The camera's cell marked, and with `sampled` 1 the outline of the cells the rays sample, to lie
// over map `which`.
EMSCRIPTEN_KEEPALIVE const PagePicture* page_marks_rgba(int which, int sampled) {
    return &marks_picture(map_of(which), sampled != 0);
}

// The palette as a strip `rows` rows high.
EMSCRIPTEN_KEEPALIVE const PagePicture* page_palette_rgba(int rows) {
    return &palette_picture(rows);
}

// ---- The camera.

// The pointer's movement (device pixels right and down, as the canvas driver reads it) in a
// window of width x height device pixels, steering as the viewer would there: at the viewer's
// scale for that window, on its screen; 1 when the camera moved.
EMSCRIPTEN_KEEPALIVE int page_steer_pointer(std::int32_t movement_x, std::int32_t movement_y,
                                            int width, int height) {
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    const int scale = win32_view_place(width, height).scale;
    return steer_by_pointer(movement_x, movement_y, width / scale, height / scale, scale) ? 1 : 0;
}

// The scale the viewer would show its view at in a window of width x height device pixels.
EMSCRIPTEN_KEEPALIVE int page_viewer_scale(int width, int height) {
    return win32_view_place(width > 0 ? width : 1, height > 0 ? height : 1).scale;
}

// The camera, 1/16 cell, 0..65535.
EMSCRIPTEN_KEEPALIVE std::int32_t page_camera_x() {
    return world_state.camera_x;
}

EMSCRIPTEN_KEEPALIVE std::int32_t page_camera_y() {
    return world_state.camera_y;
}

// The explainer's numbers for the world of `tick` (UTF-8, three lines), after the eye height.
EMSCRIPTEN_KEEPALIVE const char* page_numbers(std::uint32_t tick) {
    return explainer_numbers(tick);
}
}
