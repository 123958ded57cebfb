// The shipped renderer against the reference one, shared by the GoogleTest suite
// (fast_render_test.cpp) and the plain runner that checks the web build under node
// (tests/web/render_equality_main.cpp): one comparison and one set of cases, so both builds are
// held to the same table. No test framework here.
//
// A comparison renders the current world both ways from one camera and asks for the same frame,
// eye height and column state, byte for byte. Frames are poisoned differently before each render,
// so a pixel either side fails to write shows up too; so do an eye height and column state the
// shipped render leaves unwritten.
#pragma once

#include "world/world_state.h"

#include <cstdint>
#include <string>
#include <vector>

struct Camera {
    std::int32_t x;
    std::int32_t y;
};

// The reference pass's frame and column state from the latest reference render.
extern Frame reference_frame;
extern std::int32_t reference_top[FRAME_WIDTH];
extern std::int32_t reference_shade[FRAME_WIDTH];

// Where the two frames first differ, or an empty string.
std::string first_difference(const Frame& expected, const Frame& actual);

// Where world_state's column state first differs from reference_top / reference_shade, or "".
std::string column_difference();

// Overwrites what a render must set anew (frame, camera_height, column_top, column_shade) with
// values the reference render did not leave, so that whatever the shipped one fails to write
// differs from the reference.
void poison_render_state();

// Renders the current world (world_state, frame at test_frame) from camera with both renderers;
// returns what differs, where and from which camera, naming the world by `world`, or "".
std::string compare_frames(const std::string& world, Camera camera);

// Index of the highest smoothed sample of the current world (the first of equal maxima).
int highest_ground();

// "tick 0x2a17".
std::string tick_name(std::uint32_t tick);

// Cameras where the arithmetic of the current world turns: both ends of the range, cell corners,
// last sixteenths, the wrap of the map, and the cell of the highest ground with fractions 0, 8
// and 15.
std::vector<Camera> edge_cameras();

// Ticks whose worlds are seen from the edge cameras. 0x5555 grows relief whose smoothed height
// reaches 231 or more, so the eye clamps at 65535 over its highest ground; 0xFFFF is the flat
// world.
inline constexpr std::uint32_t EDGE_CAMERA_TICKS[] = {0x0000u, 0x5555u, 0xFFFFu,
                                                      0x1234u, 0xBEEFu, 0x2A17u};

// The views that cost the shipped renderer most: where its culling leaves it the most samples to
// take (from about 1,700 for a typical view to 4,400 and more here): the one the measurements
// named, and the costliest of 10,000 random (world, camera) pairs.
struct WorldCamera {
    std::uint32_t tick;
    Camera camera;
};
inline constexpr WorldCamera COSTLIEST_VIEWS[] = {{47563, {43626, 7358}},
                                                  {19669, {13203, 15314}},
                                                  {8165, {35421, 54440}},
                                                  {39059, {20988, 19611}}};

// Compares every view of COSTLIEST_VIEWS; returns every difference.
std::vector<std::string> compare_costliest_views();

// Random (world, camera) pairs, reproducible: shard s builds WORLDS_PER_SHARD worlds from its own
// fixed seed and looks at each from CAMERAS_PER_WORLD cameras. Any shard number is a new set.
inline constexpr int RANDOM_SHARDS = 10; // what the native suite runs
inline constexpr int WORLDS_PER_SHARD = 10;
inline constexpr int CAMERAS_PER_WORLD = 20;

// Compares every pair of shard `shard`; returns the first difference, or "".
std::string compare_random_shard(int shard);

// Builds the world of `tick` and compares it from every edge camera; returns every difference.
std::vector<std::string> compare_edge_cameras(std::uint32_t tick);
