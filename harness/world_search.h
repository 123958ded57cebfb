// Identifies the world a running program shows: every distinct world is rendered from the start
// camera until one gives exactly the frame seen on the screen.
//
// There are 32,768 distinct worlds, one per odd seed 1..65535 (build_world keeps the tick's low 16
// bits with bit 0 set). The search runs in forked worker processes so it spreads over the cores;
// each worker paints the sky first and only renders the terrain when the sky agrees with every
// target pixel the terrain cannot have drawn over. Expected
// frames come from the reference renderer (render_frame_plain), so a program built with a faster
// terrain pass is held to the reference bytes.
#pragma once

#include "world/world_state.h"

#include <cstdint>
#include <string>

// Sets *seed to the odd seed whose world, seen from (CAMERA_START, CAMERA_START), gives exactly
// target, or to 0 when no world does. Uses up to workers processes (at least 1). False with
// *error set when the search could not cover every world (a worker could not start or died).
// Leaves world_state untouched.
bool find_world_seed(const Frame& target, int workers, std::uint32_t* seed, std::string* error);

// Renders world seed from camera (camera_x, camera_y) into *frame with the reference renderer.
// Rebuilds the world only when seed differs from the last call's.
void render_view(std::uint32_t seed, std::int32_t camera_x, std::int32_t camera_y, Frame* frame);
