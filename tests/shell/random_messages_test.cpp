// Short random runs of the real WinMain over the headless display: every kind of input the window
// procedure handles (moves anywhere in the packed range, characters and keys without one, with
// and without modifiers, repaints, close requests) on screens from 1 x 1 to 4096 x 2160. Nothing
// may reach outside the screen, everything but the window is released at the end, and the
// screen shows black around the last rendered view. Reproducible: each shard has a fixed seed.
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SHARDS = 8;
constexpr int RUNS_PER_SHARD = 400;

constexpr int EDGE_SIZES[] = {1, 2, 9, 10, 11, 199, 200, 201, 255, 256, 257, 480, 640};

constexpr std::uint32_t KEYS[] = {'a',           'z',        '0',        '9',        ' ',
                                  '/',           '[',        KEY_ESCAPE, KEY_RETURN, KEY_TAB,
                                  KEY_BACKSPACE, KEY_DELETE, KEY_RIGHT,  KEY_UP,     KEY_F1,
                                  KEY_F12,       KEY_LSHIFT, KEY_LCTRL,  KEY_KP_1,   KEY_KP_ENTER};

constexpr std::uint32_t MODIFIERS[] = {0,           KEY_MOD_SHIFT, KEY_MOD_CTRL,
                                       KEY_MOD_ALT, KEY_MOD_CAPS,  KEY_MOD_NUM};

struct ScreenSize {
    int width;
    int height;
};

ScreenSize random_size(std::mt19937& random) {
    switch (random() % 8) {
    case 0:
        return {4096, 2160};
    case 1:
        return {static_cast<int>(random() % 4096) + 1, static_cast<int>(random() % 2160) + 1};
    case 2:
    case 3:
        return {EDGE_SIZES[random() % std::size(EDGE_SIZES)],
                EDGE_SIZES[random() % std::size(EDGE_SIZES)]};
    default:
        return {static_cast<int>(random() % 700) + 1, static_cast<int>(random() % 560) + 1};
    }
}

int random_coordinate(std::mt19937& random, int extent) {
    switch (random() % 4) {
    case 0:
        return static_cast<int>(random() % 98304) - 32768;
    case 1:
        return std::min(CURSOR_HOME.x, extent - 1);
    default:
        return static_cast<int>(random() % static_cast<std::uint32_t>(extent + 20)) - 10;
    }
}

DisplayEvent random_event(std::mt19937& random, ScreenSize size) {
    const std::uint32_t kind = random() % 20;
    if (kind < 10) {
        return motion_event(random_coordinate(random, size.width),
                            random_coordinate(random, size.height));
    }
    if (kind < 16) {
        const std::uint32_t key = KEYS[random() % std::size(KEYS)];
        const std::uint32_t modifiers = MODIFIERS[random() % std::size(MODIFIERS)];
        return kind < 13 ? key_down_event(key, modifiers) : key_up_event(key, modifiers);
    }
    if (kind < 19) {
        return expose_event();
    }
    return close_event();
}

// Every pixel outside the view's place is black or never drawn; the visible part of the view is
// the frame at the final camera.
std::string check_screen(ScreenSize size) {
    const Frame view = reference_view(world_state.camera_x, world_state.camera_y);
    const int corner_x = (size.width - FRAME_WIDTH) / 2;
    const int corner_y = (size.height - FRAME_HEIGHT) / 2;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const int row = y - corner_y;
            const int column = x - corner_x;
            const std::uint32_t seen = headless_pixel(x, y);
            if (row >= 0 && row < FRAME_HEIGHT && column >= 0 && column < FRAME_WIDTH) {
                if (seen != pixel_at(view, row, column)) {
                    return "view pixel differs at screen (" + std::to_string(x) + ", " +
                           std::to_string(y) + ")";
                }
            } else if (seen != BLACK && seen != HEADLESS_UNTOUCHED) {
                return "stray pixel at screen (" + std::to_string(x) + ", " + std::to_string(y) +
                       ")";
            }
        }
    }
    return "";
}

class RandomMessages : public ::testing::TestWithParam<int> {};

TEST_P(RandomMessages, NothingOutsideTheScreenAndEverythingReleased) {
    std::mt19937 random(static_cast<std::uint32_t>(0x5EED0000 + GetParam()));
    for (int run = 0; run < RUNS_PER_SHARD; ++run) {
        const ScreenSize size = random_size(random);
        reset_shell_run(size.width, size.height);
        const int batches = static_cast<int>(random() % 12);
        bool closed = false;
        for (int b = 0; b < batches; ++b) {
            std::vector<DisplayEvent> batch;
            const int events = static_cast<int>(random() % 4) + 1;
            for (int e = 0; e < events; ++e) {
                batch.push_back(random_event(random, size));
                closed = closed || batch.back().kind == DisplayEventKind::close;
            }
            push_script({batch});
        }
        // The script always ends the run: a character, or a close request after a last move.
        if (random() % 2 == 0) {
            push_script({key_press('x')});
        } else {
            push_script({{motion_event(0, 0), close_event()}});
            closed = true;
        }
        const std::string where = "shard " + std::to_string(GetParam()) + " run " +
                                  std::to_string(run) + " on " + std::to_string(size.width) +
                                  " x " + std::to_string(size.height);

        ASSERT_EQ(run_winmain(), 0) << where;
        ASSERT_EQ(headless_record().outside, 0u) << where;
        const Win32LiveObjects live = win32_live_objects();
        ASSERT_EQ(live.contexts, 0) << where;
        ASSERT_EQ(live.bitmaps, 0) << where;
        ASSERT_EQ(live.brushes, 0) << where;
        ASSERT_LE(live.windows, 1) << where;
        if (!closed) {
            ASSERT_EQ(check_screen(size), "") << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomMessages, ::testing::Range(0, SHARDS));

} // namespace
