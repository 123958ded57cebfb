// Screens at a scale: the real WinMain over a headless display that is N times larger (and a few
// pixels more) must leave exactly the scale-1 screen enlarged N times, pixel for pixel, the
// leftover display pixels black, the pointer put home at N times CURSOR_HOME and steering in the
// smaller screen's pixels; a scale that leaves less than the view is refused before anything is
// drawn.
#include "linux_program/start_options.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ScaleCase {
    const char* name;
    int scale;
    int width; // the screen the program sees
    int height;
    int extra_x; // display pixels left over by the division
    int extra_y;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

// Screen positions the pointer visits, one batch each: small moves both ways, the screen's
// corners (the last column and row among them) and a repaint between them.
std::vector<std::vector<DisplayEvent>> screen_script(int width, int height) {
    return {{motion_event(210, 195)},      {motion_event(190, 215)},
            {motion_event(width - 1, 0)},  {expose_event()},
            {motion_event(0, height - 1)}, {motion_event(width - 1, height - 1)}};
}

// The same script on the display: each position at the far corner of its N x N block, and the
// screen's last column and row at the display's last pixels, beyond the leftover ones.
std::vector<std::vector<DisplayEvent>> display_script(const ScaleCase& c) {
    std::vector<std::vector<DisplayEvent>> script = screen_script(c.width, c.height);
    for (auto& batch : script) {
        for (DisplayEvent& event : batch) {
            if (event.kind == DisplayEventKind::motion) {
                event.x = event.x == c.width - 1 ? c.width * c.scale + c.extra_x - 1
                                                 : event.x * c.scale + c.scale - 1;
                event.y = event.y == c.height - 1 ? c.height * c.scale + c.extra_y - 1
                                                  : event.y * c.scale + c.scale - 1;
            }
        }
    }
    return script;
}

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

ScreenImage headless_screen() {
    ScreenImage image;
    image.width = headless_width();
    image.height = headless_height();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.pixels.push_back(headless_pixel(x, y));
        }
    }
    return image;
}

class ShellScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ShellScale, ScreenIsTheUnscaledScreenEnlargedAndBlackElsewhere) {
    const ScaleCase& c = GetParam();
    reset_shell_run(c.width, c.height);
    push_script(screen_script(c.width, c.height));
    ASSERT_EQ(run_winmain(), QUIT_INPUT_ENDED);
    const ScreenImage small = headless_screen();
    const std::int32_t small_x = world_state.camera_x;
    const std::int32_t small_y = world_state.camera_y;
    const std::uint64_t small_copies = headless_record().copies;

    reset_shell_run(c.width * c.scale + c.extra_x, c.height * c.scale + c.extra_y);
    ASSERT_TRUE(
        win32_set_screen_scale(c.scale, {FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT}));
    push_script(display_script(c));
    ASSERT_EQ(run_winmain(), QUIT_INPUT_ENDED);

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.height);
    EXPECT_EQ(world_state.camera_x, small_x);
    EXPECT_EQ(world_state.camera_y, small_y);
    const HeadlessRecord& record = headless_record();
    EXPECT_EQ(record.copies, small_copies);
    EXPECT_EQ(record.outside, 0u);
    // Home is kept within the screen (row 199 on a screen 200 rows high), then multiplied.
    EXPECT_EQ(record.pointer_x, std::min<int>(CURSOR_HOME.x, c.width - 1) * c.scale);
    EXPECT_EQ(record.pointer_y, std::min<int>(CURSOR_HOME.y, c.height - 1) * c.scale);
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < headless_height(); ++y) {
        for (int x = 0; x < headless_width(); ++x) {
            const bool on_screen = x < c.width * c.scale && y < c.height * c.scale;
            const std::uint32_t expected =
                on_screen ? small.pixels[static_cast<std::size_t>(y / c.scale) * c.width +
                                         static_cast<std::size_t>(x / c.scale)]
                          : BLACK;
            if (headless_pixel(x, y) != expected) {
                if (mismatches++ == 0) {
                    first = "display pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is " + std::to_string(headless_pixel(x, y)) + ", expected " +
                            std::to_string(expected);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Table, ShellScale,
                         testing::Values(ScaleCase{"Two", 2, 320, 240, 0, 0},
                                         ScaleCase{"TwoWithLeftovers", 2, 321, 241, 1, 1},
                                         ScaleCase{"Three", 3, 341, 256, 1, 2},
                                         ScaleCase{"EightOnTheLeastScreen", 8, 256, 200, 7, 7},
                                         ScaleCase{"OneIsUnchanged", 1, 300, 220, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    int display_width;
    int display_height;
    int scale;
    const char* refusal; // "": the screen is large enough
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ShellScaleRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ShellScaleRefusal, AScreenSmallerThanTheViewIsRefusedBeforeAnythingIsDrawn) {
    const RefusalCase& c = GetParam();
    reset_shell_run(c.display_width, c.display_height);
    StartOptions options;
    options.scale = c.scale;
    std::string error;
    ASSERT_TRUE(apply_start_options(options, &error)) << error;
    headless_push_batch({key_down_event('q')});
    const int result = run_winmain();
    std::string line;
    const int exit_code = finish_start_options(options, result, &line);
    if (c.refusal[0] == '\0') {
        EXPECT_EQ(exit_code, 0);
        EXPECT_EQ(line, "");
        EXPECT_EQ(std::string(win32_scale_refusal()), "");
        return;
    }
    EXPECT_EQ(exit_code, 2);
    EXPECT_EQ(line, "--scale " + std::to_string(c.scale) + " is too large: " + c.refusal);
    EXPECT_EQ(std::string(win32_last_failure()),
              std::string("cannot open a display: ") + c.refusal);
    const HeadlessRecord& record = headless_record();
    EXPECT_EQ(record.open_calls, 1) << "the refused display was opened again";
    EXPECT_FALSE(record.open) << "the refused display was left open";
    EXPECT_FALSE(record.window_shown);
    EXPECT_EQ(record.fills + record.copies + record.warps, 0u);
    EXPECT_EQ(world_state.palette[PALETTE_SIZE - 1], 0u) << "the world was built";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellScaleRefusal,
    testing::Values(
        RefusalCase{"TwoFits", 640, 480, 2, ""}, RefusalCase{"TwoJustFits", 512, 402, 2, ""},
        // A screen 200 rows high holds the view but not the pointer's home row.
        RefusalCase{"TwoLeavesNoRowForThePointersHome", 512, 401, 2,
                    "a 512 x 401 display divided by 2 is 256 x 200, smaller than 256 x 201; the "
                    "largest scale here is 1"},
        RefusalCase{"ThreeTooLarge", 640, 480, 3,
                    "a 640 x 480 display divided by 3 is 213 x 160, smaller than 256 x 201; the "
                    "largest scale here is 2"},
        RefusalCase{"OneColumnShort", 511, 402, 2,
                    "a 511 x 402 display divided by 2 is 255 x 201, smaller than 256 x 201; the "
                    "largest scale here is 1"},
        RefusalCase{"OneRowShort", 512, 400, 2,
                    "a 512 x 400 display divided by 2 is 256 x 200, smaller than 256 x 201; the "
                    "largest scale here is 1"},
        RefusalCase{"EightOnFullHd", 1920, 1080, 8,
                    "a 1920 x 1080 display divided by 8 is 240 x 135, smaller than 256 x 201; "
                    "the largest scale here is 5"},
        RefusalCase{"EightOnFourK", 3840, 2160, 8, ""},
        RefusalCase{"EightJustFits", 2048, 1608, 8, ""},
        // The largest scale named is the one whose screen is exactly the least one, and not one
        // more.
        RefusalCase{"ThreeExactlyFitsWhenFourIsAsked", 768, 603, 4,
                    "a 768 x 603 display divided by 4 is 192 x 150, smaller than 256 x 201; the "
                    "largest scale here is 3"},
        RefusalCase{"ThreeFitsExactly", 768, 603, 3, ""},
        RefusalCase{"ThreeOneColumnShort", 767, 603, 3,
                    "a 767 x 603 display divided by 3 is 255 x 201, smaller than 256 x 201; the "
                    "largest scale here is 2"},
        RefusalCase{"ThreeOneRowShort", 768, 602, 3,
                    "a 768 x 602 display divided by 3 is 256 x 200, smaller than 256 x 201; the "
                    "largest scale here is 2"},
        RefusalCase{"EightExactlyFitsWhenEightIsAsked", 2048, 1608, 8, ""},
        RefusalCase{"SevenExactlyFitsWhenEightIsAsked", 1792, 1407, 8,
                    "a 1792 x 1407 display divided by 8 is 224 x 175, smaller than 256 x 201; "
                    "the largest scale here is 7"},
        // Scale 1 is the program as designed, on any screen.
        RefusalCase{"OneOnATinyScreen", 100, 60, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// On the least screen a scale leaves, the pointer's home lies on the screen, so putting the
// pointer back after a move steers nothing more: each move moves the camera by exactly its
// offset. (On a screen 200 rows high the home row is off the screen and every return home would
// steer one step forward.)
TEST(ShellScale, OnTheLeastScreenEveryMoveSteersByItsOffsetAlone) {
    constexpr int N = 2;
    const struct {
        int screen_x;
        int screen_y;
        std::int32_t camera_x; // after this move and every one before
        std::int32_t camera_y;
    } moves[] = {{210, 195, 1010, 1005}, {200, 199, 1010, 1006}, {199, 200, 1009, 1006}};
    reset_shell_run(256 * N, 201 * N);
    StartOptions options;
    options.scale = N;
    std::string error;
    ASSERT_TRUE(apply_start_options(options, &error)) << error;
    std::vector<std::vector<DisplayEvent>> script;
    for (const auto& move : moves) {
        script.push_back({motion_event(move.screen_x * N, move.screen_y * N)});
    }
    push_script(script);
    ASSERT_EQ(run_winmain(), QUIT_INPUT_ENDED);
    std::string line;
    finish_start_options(options, QUIT_INPUT_ENDED, &line);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 201);
    const auto& last = moves[std::size(moves) - 1];
    EXPECT_EQ(world_state.camera_x, last.camera_x);
    EXPECT_EQ(world_state.camera_y, last.camera_y);
    EXPECT_EQ(headless_record().pointer_y, CURSOR_HOME.y * N);
}

TEST(ShellScale, OnlyScalesOneToSixteenAreTaken) {
    const struct {
        int scale;
        bool taken;
    } cases[] = {{0, false}, {1, true}, {16, true}, {17, false}, {-2, false}};
    for (const auto& c : cases) {
        win32_layer_reset();
        EXPECT_EQ(
            win32_set_screen_scale(c.scale, {FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT}),
            c.taken)
            << c.scale;
    }
    win32_layer_reset();
}

// Left of and above the display at a scale: display pixels -1 to -N lie in screen pixel -1, and
// -N-1 in -2, as they would on a screen N times larger (division rounds down, never towards 0).
TEST(ShellScale, PositionsLeftOfAndAboveTheDisplayRoundDown) {
    constexpr int N = 3;
    const int home = CURSOR_HOME.x * N; // display (600, 600) is screen (200, 200)
    const struct {
        int display_x;
        int display_y;
        int screen_dx; // the move's offset from home in screen pixels
        int screen_dy;
    } cases[] = {
        {-1, home, -CURSOR_HOME.x - 1, 0},
        {-2, home, -CURSOR_HOME.x - 1, 0},
        {-N, home, -CURSOR_HOME.x - 1, 0},
        {-N - 1, home, -CURSOR_HOME.x - 2, 0},
        {home, -1, 0, -CURSOR_HOME.y - 1},
        {home, -2, 0, -CURSOR_HOME.y - 1},
        {home, -N, 0, -CURSOR_HOME.y - 1},
        {home, -N - 1, 0, -CURSOR_HOME.y - 2},
        {-N - 1, -N, -CURSOR_HOME.x - 2, -CURSOR_HOME.y - 1},
    };
    for (const auto& c : cases) {
        reset_shell_run(300 * N, 300 * N);
        ASSERT_TRUE(
            win32_set_screen_scale(N, {FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT}));
        push_script({{motion_event(c.display_x, c.display_y)}});
        ASSERT_EQ(run_winmain(), QUIT_INPUT_ENDED);
        // Right moves the eye right, up moves it forward.
        const std::int32_t x = (CAMERA_START + c.screen_dx) & 0xFFFF;
        const std::int32_t y = (CAMERA_START - c.screen_dy) & 0xFFFF;
        EXPECT_EQ(world_state.camera_x, x)
            << "display (" << c.display_x << ", " << c.display_y << ")";
        EXPECT_EQ(world_state.camera_y, y)
            << "display (" << c.display_x << ", " << c.display_y << ")";
    }
}

} // namespace
