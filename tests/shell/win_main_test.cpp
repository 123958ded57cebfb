// The real WinMain over the headless display: start-up and its failures, steering, keys,
// repainting, screens of every size and the release of every object at the end.
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool same_draw(const HeadlessDraw& draw, HeadlessDrawKind kind, int x, int y, int width, int height,
               std::uint32_t rgb = 0) {
    return draw.kind == kind && draw.x == x && draw.y == y && draw.width == width &&
           draw.height == height && draw.rgb == rgb;
}

// ---- Start-up failures -------------------------------------------------------------------

struct StartupFailure {
    const char* name;
    Win32Fault fault;
    const char* open_failure; // the display cannot be opened, with this reason
    int failed_opens;         // how many opens fail: HEADLESS_EVERY_OPEN, or only the first ones
    int display_opens;        // times the layer asks the display to open
    Win32LiveObjects left;    // what was made before the failure and is not released
    const char* message;      // the failure line
};

void PrintTo(const StartupFailure& c, std::ostream* out) {
    *out << c.name;
}

class WinMainStartupFailure : public testing::TestWithParam<StartupFailure> {};

TEST_P(WinMainStartupFailure, ReturnsOneAndDoesNothingElse) {
    const StartupFailure& c = GetParam();
    reset_shell_run(640, 480);
    win32_inject_fault(c.fault);
    headless_fail_open(c.open_failure, c.failed_opens);
    headless_push_batch({motion_event(210, 195)});

    // 1, not the 0 of a normal end, so that whoever started the program can tell.
    EXPECT_EQ(run_winmain(), 1);

    const HeadlessRecord& record = headless_record();
    EXPECT_EQ(record.fills, 0u);
    EXPECT_EQ(record.copies, 0u);
    EXPECT_EQ(record.warps, 0u) << "the pointer was moved";
    EXPECT_EQ(record.open_calls, c.display_opens);
    EXPECT_EQ(world_state.palette[PALETTE_SIZE - 1], 0u) << "the world was built";
    EXPECT_EQ(world_state.camera_x, CAMERA_START);
    const Win32LiveObjects live = win32_live_objects();
    EXPECT_EQ(live.windows, c.left.windows);
    EXPECT_EQ(live.contexts, c.left.contexts);
    EXPECT_EQ(live.bitmaps, c.left.bitmaps);
    EXPECT_EQ(live.brushes, c.left.brushes);
    EXPECT_STREQ(win32_last_failure(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    EachFailurePoint, WinMainStartupFailure,
    testing::Values(
        StartupFailure{"RegisterClassA",
                       Win32Fault::register_class,
                       nullptr,
                       0,
                       0,
                       {0, 0, 0, 0},
                       "cannot register the window class: injected fault"},
        StartupFailure{"CreateWindowExA",
                       Win32Fault::create_window,
                       nullptr,
                       0,
                       1,
                       {0, 0, 0, 0},
                       "cannot create the window: injected fault"},
        StartupFailure{"NoDisplay",
                       Win32Fault::none,
                       "no screen here",
                       HEADLESS_EVERY_OPEN,
                       1,
                       {0, 0, 0, 0},
                       "cannot open a display: no screen here"},
        // The display fails to open once and would open on the next try (an X server that reset
        // in between): the screen width was read as 0 by then, so start-up must stop here rather
        // than go on with a window whose every drawing is clipped to nothing.
        StartupFailure{"DisplayOpensOnlyOnTheSecondTry",
                       Win32Fault::none,
                       "connection dropped",
                       1,
                       1,
                       {0, 0, 0, 0},
                       "cannot open a display: connection dropped"},
        StartupFailure{"GetDC",
                       Win32Fault::get_dc,
                       nullptr,
                       0,
                       1,
                       {1, 0, 0, 0},
                       "cannot get the window's device context: injected fault"},
        StartupFailure{"CreateCompatibleDC",
                       Win32Fault::create_compatible_dc,
                       nullptr,
                       0,
                       1,
                       {1, 1, 0, 0},
                       "cannot create a memory device context: injected fault"},
        StartupFailure{"CreateDIBSection",
                       Win32Fault::create_dib_section,
                       nullptr,
                       0,
                       1,
                       {1, 2, 0, 0},
                       "cannot create a bitmap section: injected fault"},
        StartupFailure{"SelectObject",
                       Win32Fault::select_object,
                       nullptr,
                       0,
                       1,
                       {1, 2, 1, 0},
                       "cannot select a drawing object: injected fault"},
        StartupFailure{"CreateSolidBrush",
                       Win32Fault::create_solid_brush,
                       nullptr,
                       0,
                       1,
                       {1, 2, 1, 0},
                       "cannot create a brush: injected fault"}),
    [](const testing::TestParamInfo<StartupFailure>& info) { return info.param.name; });

// ---- Start-up ----------------------------------------------------------------------------

TEST(WinMainStartup, BlacksOutThenShowsTheStartViewAndHidesThePointer) {
    reset_shell_run(640, 480);

    // No input at all: the loop ends when the script has run out.
    EXPECT_EQ(run_winmain(), QUIT_INPUT_ENDED);

    const HeadlessRecord& record = headless_record();
    ASSERT_EQ(record.kept, 4);
    // The black-out stops 10 pixels short of the right and bottom edges.
    EXPECT_TRUE(same_draw(record.first[0], HeadlessDrawKind::fill, 0, 0, 630, 470, BLACK));
    EXPECT_TRUE(same_draw(record.first[1], HeadlessDrawKind::copy, 192, 140, 256, 200));
    // The new window's first WM_PAINT: black everywhere, the same frame again.
    EXPECT_TRUE(same_draw(record.first[2], HeadlessDrawKind::fill, 0, 0, 640, 480, BLACK));
    EXPECT_TRUE(same_draw(record.first[3], HeadlessDrawKind::copy, 192, 140, 256, 200));
    EXPECT_FALSE(record.cursor_visible);
    EXPECT_EQ(record.pointer_x, CURSOR_HOME.x);
    EXPECT_EQ(record.pointer_y, CURSOR_HOME.y);

    EXPECT_EQ(world_state.camera_x, CAMERA_START);
    EXPECT_EQ(world_state.camera_y, CAMERA_START);
    const ScreenMismatch mismatch =
        compare_screen(reference_view(CAMERA_START, CAMERA_START), 192, 140);
    EXPECT_EQ(mismatch.x, -1) << "pixel (" << mismatch.x << ", " << mismatch.y << ")";
}

TEST(WinMainStartup, GrowsTheWorldOfTheTick) {
    reset_shell_run(640, 480);
    run_winmain();
    const WorldState run = world_state;
    reset_world_state();
    build_world(TEST_TICK);
    EXPECT_EQ(std::memcmp(run.smooth_map, world_state.smooth_map, MAP_SAMPLES), 0);
    EXPECT_EQ(std::memcmp(run.cloud_map, world_state.cloud_map, MAP_SAMPLES), 0);
}

// ---- Steering ----------------------------------------------------------------------------

struct SteeringCase {
    const char* name;
    std::int32_t start_x;
    std::int32_t start_y;
    std::vector<std::vector<DisplayEvent>> script;
    std::int32_t camera_x;
    std::int32_t camera_y;
    std::uint64_t frames; // frames rendered and shown because of the script
};

class WinMainSteering : public testing::TestWithParam<SteeringCase> {};

TEST_P(WinMainSteering, MovesTheCameraAndShowsOneFramePerMove) {
    const SteeringCase& c = GetParam();
    reset_shell_run(640, 480);
    world_state.camera_x = c.start_x;
    world_state.camera_y = c.start_y;
    push_script(c.script);

    EXPECT_EQ(run_winmain(), QUIT_INPUT_ENDED);

    EXPECT_EQ(world_state.camera_x, c.camera_x);
    EXPECT_EQ(world_state.camera_y, c.camera_y);
    const HeadlessRecord& record = headless_record();
    EXPECT_EQ(record.copies - STARTUP_COPIES, c.frames);
    // Put home at start-up and after every move.
    EXPECT_EQ(record.warps, 1 + c.frames);
    EXPECT_EQ(record.pointer_x, CURSOR_HOME.x);
    EXPECT_EQ(record.pointer_y, CURSOR_HOME.y);
    const ScreenMismatch mismatch =
        compare_screen(reference_view(c.camera_x, c.camera_y), 192, 140);
    EXPECT_EQ(mismatch.x, -1) << "pixel (" << mismatch.x << ", " << mismatch.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, WinMainSteering,
    testing::Values(
        SteeringCase{"RightAndUp", 1000, 1000, {{motion_event(210, 195)}}, 1010, 1005, 1},
        SteeringCase{"LeftAndDown", 1000, 1000, {{motion_event(190, 205)}}, 990, 995, 1},
        SteeringCase{"ThereAndBack",
                     1000,
                     1000,
                     {{motion_event(210, 195)}, {motion_event(190, 205)}},
                     1000,
                     1000,
                     2},
        SteeringCase{"WrapsBelowZero", 5, 1000, {{motion_event(190, 300)}}, 65531, 900, 1},
        SteeringCase{"WrapsAboveTop", 65535, 0, {{motion_event(201, 201)}}, 0, 65535, 1},
        // The pointer is home already: no motion happens, nothing is drawn.
        SteeringCase{"ToHome", 1000, 1000, {{motion_event(200, 200)}}, 1000, 1000, 0},
        // Motion that piles up while the program is busy arrives as one move to the latest
        // position, not as three.
        SteeringCase{"PendingMotionMerges",
                     1000,
                     1000,
                     {{motion_event(210, 195), motion_event(220, 190), motion_event(230, 185)}},
                     1030,
                     1015,
                     1},
        SteeringCase{"SeparateMovesEachCount",
                     1000,
                     1000,
                     {{motion_event(210, 195)}, {motion_event(220, 190)}, {motion_event(230, 185)}},
                     1060,
                     1030,
                     3}),
    [](const testing::TestParamInfo<SteeringCase>& info) { return info.param.name; });

// The echo of the pointer's return home, handed straight to the window procedure while the
// program runs, changes nothing and draws nothing.
int deliver_echo(DisplayEvent*, int, void* context) {
    auto* draws_after = static_cast<std::uint64_t*>(context);
    const std::uint64_t before = headless_record().copies + headless_record().fills;
    EXPECT_EQ(view_window_proc(main_window, WM_MOUSEMOVE, 0, LPARAM{0x00C800C8}), 0);
    *draws_after = headless_record().copies + headless_record().fills - before;
    return 0;
}

TEST(WinMainSteering, EchoOfHomeChangesNothing) {
    reset_shell_run(640, 480);
    std::uint64_t draws = 1;
    headless_set_source(deliver_echo, &draws);
    run_winmain();
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(world_state.camera_x, CAMERA_START);
    EXPECT_EQ(world_state.camera_y, CAMERA_START);
}

// ---- Long runs from a source -------------------------------------------------------------

struct BackAndForth {
    int moves;           // moves to make in all
    int made;            // moves made so far
    bool idle_each_time; // every call came after the previous move had been shown
    std::uint64_t allocations_at_second_call;
};

// One move per batch, right and up then back, generated as the program asks for input.
int back_and_forth(DisplayEvent* batch, int, void* context) {
    auto* run = static_cast<BackAndForth*>(context);
    if (headless_record().copies != STARTUP_COPIES + static_cast<std::uint64_t>(run->made)) {
        run->idle_each_time = false;
    }
    if (run->made == 1) {
        run->allocations_at_second_call = allocations_made();
    }
    if (run->made == run->moves) {
        return 0;
    }
    batch[0] = run->made % 2 == 0 ? motion_event(210, 195) : motion_event(190, 205);
    ++run->made;
    return 1;
}

TEST(WinMainLongRun, SourceIsAskedOnlyWhenIdleAndTheLoopAllocatesNothing) {
    reset_shell_run(640, 480);
    BackAndForth run = {200, 0, true, 0};
    headless_set_source(back_and_forth, &run);

    EXPECT_EQ(run_winmain(), QUIT_INPUT_ENDED);

    EXPECT_TRUE(run.idle_each_time);
    EXPECT_EQ(headless_record().copies, STARTUP_COPIES + 200);
    EXPECT_EQ(world_state.camera_x, CAMERA_START);
    EXPECT_EQ(world_state.camera_y, CAMERA_START);
    // Shut-down and the end of input may allocate nothing either; only start-up may.
    EXPECT_EQ(allocations_made(), run.allocations_at_second_call);
}

// ---- Keys --------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    std::uint32_t key;
    std::uint32_t modifiers;
    bool quits;
};

class WinMainKey : public testing::TestWithParam<KeyCase> {};

// After the key the pointer moves, both before the program looks: a character ends the loop
// before any input that came after it, so a key that quits leaves that move unhandled.
TEST_P(WinMainKey, OnlyACharacterQuits) {
    const KeyCase& c = GetParam();
    reset_shell_run(640, 480);
    headless_push_batch({key_down_event(c.key, c.modifiers), key_up_event(c.key, c.modifiers),
                         motion_event(210, 195)});

    const int result = run_winmain();

    if (c.quits) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(world_state.camera_x, CAMERA_START);
        EXPECT_EQ(headless_record().copies, STARTUP_COPIES);
    } else {
        EXPECT_EQ(result, QUIT_INPUT_ENDED);
        EXPECT_EQ(world_state.camera_x, CAMERA_START + 10);
    }
    // Quitting by key leaves the window up until the process ends.
    EXPECT_TRUE(headless_record().window_shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WinMainKey,
    testing::Values(KeyCase{"Letter", 'q', 0, true},
                    KeyCase{"ShiftedLetter", 'a', KEY_MOD_SHIFT, true},
                    KeyCase{"Digit", '7', 0, true}, KeyCase{"Space", ' ', 0, true},
                    KeyCase{"Escape", KEY_ESCAPE, 0, true}, KeyCase{"Enter", KEY_RETURN, 0, true},
                    KeyCase{"ArrowLeft", KEY_LEFT, 0, false}, KeyCase{"ArrowUp", KEY_UP, 0, false},
                    KeyCase{"F1", KEY_F1, 0, false},
                    KeyCase{"Shift", KEY_LSHIFT, KEY_MOD_SHIFT, false},
                    KeyCase{"AltLetter", 'x', KEY_MOD_ALT, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// ---- Repaint -----------------------------------------------------------------------------

struct RepaintProbe {
    int calls;
    std::uint64_t copies_before;
    std::uint8_t poisoned;
};

// First a move; then, with the frame memory marked where no render would leave it, an expose.
int move_then_expose(DisplayEvent* batch, int, void* context) {
    auto* probe = static_cast<RepaintProbe*>(context);
    switch (probe->calls++) {
    case 0:
        batch[0] = motion_event(210, 195);
        return 1;
    case 1:
        probe->copies_before = headless_record().copies;
        probe->poisoned = static_cast<std::uint8_t>(world_state.frame->bytes[0] ^ 0xFF);
        world_state.frame->bytes[0] = probe->poisoned;
        batch[0] = expose_event();
        return 1;
    default:
        return 0;
    }
}

TEST(WinMainRepaint, PaintsBlackAndCopiesTheLastFrameWithoutRendering) {
    reset_shell_run(640, 480);
    RepaintProbe probe{};
    headless_set_source(move_then_expose, &probe);

    EXPECT_EQ(run_winmain(), QUIT_INPUT_ENDED);

    const HeadlessRecord& record = headless_record();
    EXPECT_EQ(record.copies, probe.copies_before + 1);
    EXPECT_TRUE(same_draw(record.last_fill, HeadlessDrawKind::fill, 0, 0, 640, 480, BLACK));
    EXPECT_EQ(world_state.camera_x, CAMERA_START + 10);
    // The marked byte reached the screen: the copy came from the frame memory as it stood.
    Frame expected = reference_view(CAMERA_START + 10, CAMERA_START + 5);
    expected.bytes[0] = probe.poisoned;
    const ScreenMismatch mismatch = compare_screen(expected, 192, 140);
    EXPECT_EQ(mismatch.x, -1) << "pixel (" << mismatch.x << ", " << mismatch.y << ")";
}

// ---- Screen sizes ------------------------------------------------------------------------

struct ScreenCase {
    int width;
    int height;
    int corner_x; // where the view's top-left pixel lands, off the screen when negative
    int corner_y;
};

class WinMainScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(WinMainScreen, ViewSitsInTheCentreAndNothingIsDrawnOutsideTheScreen) {
    const ScreenCase& c = GetParam();
    reset_shell_run(c.width, c.height);

    EXPECT_EQ(run_winmain(), QUIT_INPUT_ENDED);

    const HeadlessRecord& record = headless_record();
    EXPECT_EQ(record.outside, 0u);
    // The start-up's own present: the part of the view that lies on the screen.
    const int left = std::max(c.corner_x, 0);
    const int top = std::max(c.corner_y, 0);
    ASSERT_GE(record.kept, 2);
    EXPECT_TRUE(same_draw(record.first[1], HeadlessDrawKind::copy, left, top,
                          std::min(c.corner_x + FRAME_WIDTH, c.width) - left,
                          std::min(c.corner_y + FRAME_HEIGHT, c.height) - top));
    // The pointer cannot leave the screen: on one narrower or lower than 201 pixels its return
    // home stops at the edge, which the window takes as one real move.
    const int home_x = std::min(CURSOR_HOME.x, c.width - 1);
    const int home_y = std::min(CURSOR_HOME.y, c.height - 1);
    const std::int32_t camera_x = CAMERA_START + home_x - CURSOR_HOME.x;
    const std::int32_t camera_y = CAMERA_START - home_y + CURSOR_HOME.y;
    EXPECT_EQ(world_state.camera_x, camera_x);
    EXPECT_EQ(world_state.camera_y, camera_y);
    const ScreenMismatch mismatch =
        compare_screen(reference_view(camera_x, camera_y), c.corner_x, c.corner_y);
    EXPECT_EQ(mismatch.x, -1) << "pixel (" << mismatch.x << ", " << mismatch.y << ") is "
                              << mismatch.seen << ", expected " << mismatch.expected;
}

INSTANTIATE_TEST_SUITE_P(Sizes, WinMainScreen,
                         testing::Values(ScreenCase{640, 480, 192, 140},
                                         ScreenCase{1920, 1080, 832, 440},
                                         ScreenCase{257, 201, 0, 0}, ScreenCase{256, 200, 0, 0},
                                         // Halves truncate toward zero: -1 / 2 is 0, -3 / 2 is -1.
                                         ScreenCase{255, 199, 0, 0}, ScreenCase{253, 197, -1, -1},
                                         ScreenCase{100, 60, -78, -70},
                                         ScreenCase{1, 1, -127, -99}));

// ---- Shut-down ---------------------------------------------------------------------------

struct EndCase {
    const char* name;
    std::vector<DisplayEvent> last_batch; // empty: the input just runs out
    int result;
    int windows_left; // a window left up is taken down when the process ends
};

class WinMainEnd : public testing::TestWithParam<EndCase> {};

TEST_P(WinMainEnd, ReleasesEveryContextAndDrawingObject) {
    const EndCase& c = GetParam();
    reset_shell_run(640, 480);
    push_script({{motion_event(210, 195)}, {expose_event()}});
    if (!c.last_batch.empty()) {
        push_script({c.last_batch});
    }

    EXPECT_EQ(run_winmain(), c.result);

    const Win32LiveObjects live = win32_live_objects();
    EXPECT_EQ(live.contexts, 0);
    EXPECT_EQ(live.bitmaps, 0);
    EXPECT_EQ(live.brushes, 0);
    EXPECT_EQ(live.windows, c.windows_left);
    EXPECT_EQ(headless_record().window_shown, c.windows_left == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WinMainEnd,
    testing::Values(EndCase{"CharacterKey", key_press('x'), 0, 1},
                    // The window manager's close: WM_CLOSE, DestroyWindow, WM_DESTROY, quit.
                    EndCase{"CloseRequest", {close_event()}, 0, 0},
                    EndCase{"InputEnded", {}, QUIT_INPUT_ENDED, 1}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

} // namespace
