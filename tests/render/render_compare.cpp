// The comparison of the two renderers and its cases, for the native suite and the web runner.
#include "tests/render/render_compare.h"

#include "render/render.h"
#include "tests/support/world_fixture.h"

#include <cstring>
#include <random>
#include <sstream>

// Runs two renderers over the same world and describes the first thing in which their results
// differ. Both write to the same test_frame and world_state, so the plain renderer goes first and
// its results are copied into these globals before the second one overwrites them. The case
// functions at the end build a world, choose cameras and pass each to compare_frames, where an
// empty string means equal.
Frame reference_frame;
std::int32_t reference_top[FRAME_WIDTH];
std::int32_t reference_shade[FRAME_WIDTH];

std::string first_difference(const Frame& expected, const Frame& actual) {
    for (int i = 0; i < FRAME_BYTES; ++i) {
        if (expected.bytes[i] != actual.bytes[i]) {
            // Three bytes make a pixel, so byte 770 belongs to pixel 256. The message shows both
            // whole colours, not just the differing byte; std::hex comes after row and column so
            // that those stay decimal.
            const int pixel = i / 3;
            std::ostringstream text;
            text << "first differing pixel: row " << pixel / FRAME_WIDTH << ", column "
                 << pixel % FRAME_WIDTH << ": reference 0x" << std::hex
                 << pixel_at(expected, pixel / FRAME_WIDTH, pixel % FRAME_WIDTH) << ", shipped 0x"
                 << pixel_at(actual, pixel / FRAME_WIDTH, pixel % FRAME_WIDTH);
            return text.str();
        }
    }
    return {};
}

std::string column_difference() {
    for (int k = 0; k < FRAME_WIDTH; ++k) {
        if (world_state.column_top[k] != reference_top[k] ||
            world_state.column_shade[k] != reference_shade[k]) {
            std::ostringstream text;
            text << "column " << k << ": reference top " << reference_top[k] << " shade "
                 << reference_shade[k] << ", shipped top " << world_state.column_top[k] << " shade "
                 << world_state.column_shade[k];
            return text.str();
        }
    }
    return {};
}

// Must run after the reference results are copied, since it destroys them in the shared state.
void poison_render_state() {
    std::memset(&test_frame, 0xFF, sizeof test_frame);
    // A complement differs from its original whatever the value, so no reference eye height can
    // match the poison by chance.
    world_state.camera_height = ~world_state.camera_height;
    std::memset(world_state.column_top, 0xA5, sizeof world_state.column_top);
    std::memset(world_state.column_shade, 0x5A, sizeof world_state.column_shade);
}

// The world must already be built; the string only labels the message. The camera stays in
// world_state afterwards.
std::string compare_frames(const std::string& world, Camera camera) {
    world_state.camera_x = camera.x;
    world_state.camera_y = camera.y;
    // Zero here against 0xFF in the poison: a byte that neither renderer writes still differs
    // between the two frames.
    std::memset(&test_frame, 0x00, sizeof test_frame);
    render_frame_plain();
    std::memcpy(&reference_frame, &test_frame, sizeof test_frame);
    std::memcpy(reference_top, world_state.column_top, sizeof reference_top);
    std::memcpy(reference_shade, world_state.column_shade, sizeof reference_shade);
    const std::int32_t reference_eye = world_state.camera_height;

    poison_render_state();
    render_frame();
    std::string problem;
    // The eye height is compared first because the picture depends on it: a wrong eye would
    // otherwise be reported as some differing pixel. Column state comes last, when the frames
    // agree.
    if (world_state.camera_height != reference_eye) {
        problem = "eye height: reference " + std::to_string(reference_eye) + ", shipped " +
                  std::to_string(world_state.camera_height);
    } else if (problem = first_difference(reference_frame, test_frame); problem.empty()) {
        problem = column_difference();
    }
    if (problem.empty()) {
        return {};
    }
    return problem + "; camera (" + std::to_string(camera.x) + ", " + std::to_string(camera.y) +
           "), " + world;
}

std::string tick_name(std::uint32_t tick) {
    std::ostringstream text;
    text << "tick 0x" << std::hex << tick;
    return text.str();
}

// The strict comparison keeps the earliest maximum, so a level world yields index 0.
int highest_ground() {
    int best = 0;
    for (int i = 1; i < MAP_SAMPLES; ++i) {
        if (world_state.smooth_map[i] > world_state.smooth_map[best]) {
            best = i;
        }
    }
    return best;
}

// Call it after the world is built, since the last six cameras depend on its relief.
std::vector<Camera> edge_cameras() {
    std::vector<Camera> cameras = {{0, 0},         {65535, 65535}, {0, 65535},   {65535, 0},
                                   {16, 16},       {4080, 4080},   {4095, 4095}, {15, 15},
                                   {65520, 65520}, {1000, 1000},   {32767, 1},   {1, 32768}};
    const int highest = highest_ground();
    // The index holds the row above the low eight column bits, and a cell is 16 camera units wide:
    // index 517 is column 5, row 2, so the corner is (80, 32).
    const std::int32_t cell_x = (highest & 255) * 16;
    const std::int32_t cell_y = (highest >> 8) * 16;
    for (std::int32_t fraction : {0, 8, 15}) {
        cameras.push_back({cell_x + fraction, cell_y + fraction});
        // Keeps y on the cell's edge, so that only the position across the cell varies.
        cameras.push_back({cell_x + fraction, cell_y});
    }
    return cameras;
}

std::string compare_random_shard(int shard) {
    reset_world_state();
    std::mt19937 random(0x6D69726Eu + static_cast<std::uint32_t>(shard));
    for (int w = 0; w < WORLDS_PER_SHARD; ++w) {
        const std::uint32_t tick = random() & 0xFFFFu;
        build_world(tick);
        for (int c = 0; c < CAMERAS_PER_WORLD; ++c) {
            // Braces fix the order of evaluation, so x takes the earlier draw; as function
            // arguments the two draws could swap and change the set.
            const Camera camera = {static_cast<std::int32_t>(random() & 0xFFFFu),
                                   static_cast<std::int32_t>(random() & 0xFFFFu)};
            std::string problem = compare_frames(tick_name(tick), camera);
            if (!problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

std::vector<std::string> compare_edge_cameras(std::uint32_t tick) {
    reset_world_state();
    build_world(tick);
    std::vector<std::string> problems;
    // Goes on after a difference, so the list shows which cameras are affected; the random shard
    // stops at its first.
    for (const Camera& camera : edge_cameras()) {
        std::string problem = compare_frames(tick_name(tick), camera);
        if (!problem.empty()) {
            problems.push_back(problem);
        }
    }
    return problems;
}

std::vector<std::string> compare_costliest_views() {
    std::vector<std::string> problems;
    for (const WorldCamera& view : COSTLIEST_VIEWS) {
        // Every view has its own tick, so state is reset and the world rebuilt each time.
        reset_world_state();
        build_world(view.tick);
        std::string problem = compare_frames(tick_name(view.tick), view.camera);
        if (!problem.empty()) {
            problems.push_back(problem);
        }
    }
    return problems;
}
