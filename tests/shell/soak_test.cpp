// One run of the real WinMain over the headless display that takes a million mouse moves at
// random positions, mixed with moves undone before they were read, repaints and keys without a
// character, then a character key. The input is generated while the program waits, one batch at a
// time, so nothing is stored up front and every move reaches the window as its own message.
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr long SOAK_MOVES = 1000000;
constexpr long SAMPLE_EVERY = 9973; // batches between comparisons of the screen with the renderer
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int VIEW_X = (SCREEN_WIDTH - FRAME_WIDTH) / 2;
constexpr int VIEW_Y = (SCREEN_HEIGHT - FRAME_HEIGHT) / 2;
constexpr std::uint32_t KEY_Q = 'q';

constexpr std::uint32_t KEYS_WITHOUT_CHARACTER[] = {KEY_RIGHT, KEY_LEFT, KEY_UP,     KEY_DOWN,
                                                    KEY_F1,    KEY_F12,  KEY_LSHIFT, KEY_RSHIFT,
                                                    KEY_LCTRL, KEY_LALT};

// Pointer coordinates worth hitting often: the ends of the packed range and what positions left
// of or above the screen pack to.
constexpr int EDGE_COORDINATES[] = {0, 1, 199, 201, 639, 65535, -1, -200, -32768, 32767};

struct Soak {
    std::mt19937 random{20261222};
    long moves_left = SOAK_MOVES;
    long moves = 0;
    long repaints = 0;
    long batches = 0;
    long samples = 0;
    std::uint32_t expected_x = CAMERA_START; // wraps; compared modulo 65536
    std::uint32_t expected_y = CAMERA_START;
    bool steady_known = false;
    Win32LiveObjects steady{};
    bool quit_sent = false;
    std::string failure; // the first thing that went wrong
};

int coordinate(Soak* soak) {
    const std::uint32_t pick = soak->random();
    if (pick % 5 == 0) {
        return EDGE_COORDINATES[(pick / 5) % std::size(EDGE_COORDINATES)];
    }
    if (pick % 5 == 1) {
        return static_cast<int>((pick >> 8) % SCREEN_WIDTH);
    }
    return static_cast<int>((pick >> 8) % 98304) - 32768; // -32768..65535
}

void fail(Soak* soak, const std::string& what) {
    if (soak->failure.empty()) {
        soak->failure = "after " + std::to_string(soak->moves) + " moves: " + what;
    }
}

// The program is idle: everything handed over so far has been handled.
void check_idle_state(Soak* soak) {
    const std::int32_t x = world_state.camera_x;
    const std::int32_t y = world_state.camera_y;
    if (x < 0 || x > 65535 || y < 0 || y > 65535) {
        fail(soak, "camera left 0..65535");
    }
    if (static_cast<std::uint32_t>(x) != (soak->expected_x & 0xFFFFu) ||
        static_cast<std::uint32_t>(y) != (soak->expected_y & 0xFFFFu)) {
        fail(soak, "camera (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is not the sum of the moves");
    }
    const Win32LiveObjects live = win32_live_objects();
    if (!soak->steady_known) {
        soak->steady = live;
        soak->steady_known = true;
    } else if (live.windows != soak->steady.windows || live.contexts != soak->steady.contexts ||
               live.bitmaps != soak->steady.bitmaps || live.brushes != soak->steady.brushes) {
        fail(soak, "the number of live objects changed");
    }
    if (soak->batches % SAMPLE_EVERY == 0) {
        ++soak->samples;
        const ScreenMismatch mismatch = compare_screen(reference_view(x, y), VIEW_X, VIEW_Y);
        if (mismatch.x >= 0) {
            fail(soak, "screen pixel (" + std::to_string(mismatch.x) + ", " +
                           std::to_string(mismatch.y) + ") differs from the rendered view");
        }
    }
}

int next_batch(DisplayEvent* batch, int capacity, void* context) {
    Soak* soak = static_cast<Soak*>(context);
    check_idle_state(soak);
    ++soak->batches;
    if (soak->quit_sent || capacity < 2) {
        return 0;
    }
    if (soak->moves_left == 0 || !soak->failure.empty()) {
        soak->quit_sent = true;
        batch[0] = key_down_event(KEY_Q);
        batch[1] = key_up_event(KEY_Q);
        return 2;
    }
    const std::uint32_t kind = soak->random() % 100;
    if (kind < 2) {
        // Moved away and back before the program looked: the one message left is the home
        // position, which changes nothing.
        batch[0] = motion_event(coordinate(soak), 77);
        batch[1] = motion_event(CURSOR_HOME.x, CURSOR_HOME.y);
        return 2;
    }
    if (kind < 3) {
        ++soak->repaints;
        batch[0] = expose_event();
        return 1;
    }
    if (kind < 4) {
        const std::uint32_t key =
            KEYS_WITHOUT_CHARACTER[soak->random() % std::size(KEYS_WITHOUT_CHARACTER)];
        batch[0] = key_down_event(key);
        batch[1] = key_up_event(key);
        return 2;
    }
    int x = 0;
    int y = 0;
    do {
        x = coordinate(soak);
        y = coordinate(soak);
    } while ((x & 0xFFFF) == CURSOR_HOME.x && (y & 0xFFFF) == CURSOR_HOME.y);
    soak->expected_x += static_cast<std::uint32_t>(x & 0xFFFF) - CURSOR_HOME.x;
    soak->expected_y -= static_cast<std::uint32_t>(y & 0xFFFF) - CURSOR_HOME.y;
    ++soak->moves;
    --soak->moves_left;
    batch[0] = motion_event(x, y);
    return 1;
}

TEST(ShellSoak, MillionMovesKeepCameraExactAndObjectsSteady) {
    reset_shell_run(SCREEN_WIDTH, SCREEN_HEIGHT);
    static Soak soak; // large random engine state: static, and fresh for the one run
    soak = Soak{};
    headless_set_source(next_batch, &soak);

    const int result = run_winmain();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(soak.failure, "");
    EXPECT_EQ(soak.moves, SOAK_MOVES);
    EXPECT_TRUE(soak.quit_sent);
    EXPECT_GE(soak.samples, SOAK_MOVES / SAMPLE_EVERY);
    EXPECT_EQ(static_cast<std::uint32_t>(world_state.camera_x), soak.expected_x & 0xFFFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(world_state.camera_y), soak.expected_y & 0xFFFFu);
    // One frame for every move that was not undone, one copy for every repaint.
    const std::uint64_t copies = headless_record().copies;
    EXPECT_EQ(copies, STARTUP_COPIES + static_cast<std::uint64_t>(soak.moves + soak.repaints));
    EXPECT_EQ(headless_record().outside, 0u);
    const Win32LiveObjects live = win32_live_objects();
    EXPECT_EQ(live.contexts, 0);
    EXPECT_EQ(live.bitmaps, 0);
    EXPECT_EQ(live.brushes, 0);
    win32_layer_reset();
    EXPECT_EQ(win32_live_objects().windows, 0);
}

} // namespace
