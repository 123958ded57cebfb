// Helpers for driving the real WinMain over the headless display: a fresh world, layer and
// screen for every run, scripted input, and the views the renderer gives to compare the screen
// with. The world is grown from TEST_TICK so that every run is reproducible.
#pragma once

#include "render/render.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"
#include "win32_layer/drivers/headless/display_headless.h"
#include "win32_layer/layer_control.h"

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t TEST_TICK = 0x2468; // any tick; fixed for reproducible worlds
inline constexpr std::uint32_t BLACK = 0x000000;

// Allocations through operator new so far in this test program
// (tests/support/allocation_counter.cpp).
std::uint64_t allocations_made();

// The clock source every test program over the layer installs first
// (tests/support/clock_guard.cpp): any reading of the system's clocks fails the test that made it.
Win32ClockReading refuse_system_clock(Win32Clock clock);

// The layer and a width x height screen as new, with both clocks fixed (TEST_TICK, 0 ms), so
// nothing the test does reads the system's clocks.
inline void reset_layer(int width, int height) {
    win32_layer_reset();
    headless_reset(width, height);
    win32_fix_tick_count(TEST_TICK);
    win32_fix_clock(0);
}

// Start state for one run: world record, layer and a width x height screen, all as new.
inline void reset_shell_run(int width, int height) {
    reset_world_state();
    reset_layer(width, height);
}

// Runs the program to its end, as the start-up code does.
inline int run_winmain() {
    static int module; // any address stands for the module instance
    char command_tail[] = "";
    return WinMain(reinterpret_cast<HINSTANCE>(&module), nullptr, command_tail, 1);
}

// Frames shown by the start-up alone: its own present and the first WM_PAINT of the new window.
inline constexpr std::uint64_t STARTUP_COPIES = 2;

// The view the renderer gives for a camera in the world of the last run (its maps stay after
// WinMain returns); the run's frame memory is gone by then, so this renders into test_frame.
inline Frame reference_view(std::int32_t camera_x, std::int32_t camera_y) {
    const WorldState saved = world_state;
    world_state.frame = &test_frame;
    world_state.camera_x = camera_x;
    world_state.camera_y = camera_y;
    render_frame();
    const Frame view = test_frame;
    world_state.camera_x = saved.camera_x;
    world_state.camera_y = saved.camera_y;
    world_state.frame = saved.frame;
    return view;
}

// The first screen pixel (x, y) that differs from "black everywhere, `view` with its top-left
// corner at (corner_x, corner_y)", or x = -1 when the screen is exactly that.
struct ScreenMismatch {
    int x;
    int y;
    std::uint32_t seen;
    std::uint32_t expected;
};

inline ScreenMismatch compare_screen(const Frame& view, int corner_x, int corner_y) {
    for (int y = 0; y < headless_height(); ++y) {
        for (int x = 0; x < headless_width(); ++x) {
            const int row = y - corner_y;
            const int column = x - corner_x;
            const bool in_view =
                row >= 0 && row < FRAME_HEIGHT && column >= 0 && column < FRAME_WIDTH;
            const std::uint32_t expected = in_view ? pixel_at(view, row, column) : BLACK;
            if (headless_pixel(x, y) != expected) {
                return {x, y, headless_pixel(x, y), expected};
            }
        }
    }
    return {-1, -1, 0, 0};
}

// Pushes a script of batches; each batch arrives, all at once, while the program waits.
inline void push_script(const std::vector<std::vector<DisplayEvent>>& batches) {
    for (const auto& batch : batches) {
        headless_push_batch(batch.data(), static_cast<int>(batch.size()));
    }
}

// A key pressed and released, in one batch.
inline std::vector<DisplayEvent> key_press(std::uint32_t key, std::uint32_t modifiers = 0) {
    return {key_down_event(key, modifiers), key_up_event(key, modifiers)};
}
