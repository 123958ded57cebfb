// The screen the layer makes of the display and keeps there: the automatic scale on both sides of
// every limit, and, with the real WinMain, the screen after the display's size changes (larger,
// smaller, odd sizes, a fixed scale): the program's screen kept, its view whole and centred where a
// fresh start would draw it, every view pixel one block, black everywhere else, and the next move
// exact. Every expected scale and place is worked out by hand in the tables.
#include "common/view_placement.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr Win32ScreenNeeds NEEDS = {LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT, FRAME_WIDTH,
                                    FRAME_HEIGHT};

// ---- The automatic scale -----------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    int display_width;
    int display_height;
    int scale; // the largest whose screen holds 256 x 201, by hand
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.display_width << " x " << c.display_height;
}

class AutomaticScale : public testing::TestWithParam<ChoiceCase> {};

TEST_P(AutomaticScale, IsTheLargestWholeScaleWhoseScreenHoldsTheLeastScreen) {
    const ChoiceCase& c = GetParam();
    reset_layer(c.display_width, c.display_height);
    ASSERT_TRUE(win32_set_screen_scale(WIN32_AUTOMATIC_SCALE, NEEDS));
    EXPECT_EQ(win32_screen_scale(), WIN32_AUTOMATIC_SCALE) << "chosen before the display opened";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.display_width / c.scale);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.display_height / c.scale);
    EXPECT_EQ(win32_screen_scale(), c.scale);
    EXPECT_STREQ(win32_scale_refusal(), "") << "an automatic scale is never refused";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, AutomaticScale,
    testing::Values(
        ChoiceCase{"ExactlyTheView", 256, 200, 1}, ChoiceCase{"SmallerThanTheView", 200, 150, 1},
        ChoiceCase{"OneColumnShortOfTwo", 511, 402, 1}, ChoiceCase{"OneRowShortOfTwo", 512, 401, 1},
        ChoiceCase{"TheViewButNotTheHomeRowAtTwo", 512, 400, 1},
        ChoiceCase{"ExactlyTwo", 512, 402, 2}, ChoiceCase{"Laptop1280x720", 1280, 720, 3},
        ChoiceCase{"LaptopAt150Percent1279x720", 1279, 720, 3},
        ChoiceCase{"OneRowShortOfFour", 1280, 803, 3}, ChoiceCase{"ExactlyFour", 1024, 804, 4},
        ChoiceCase{"FullHd1920x1080", 1920, 1080, 5}, ChoiceCase{"Qhd2560x1440", 2560, 1440, 7},
        ChoiceCase{"Uhd3840x2160", 3840, 2160, 10}, ChoiceCase{"Phone1170x2532", 1170, 2532, 4},
        ChoiceCase{"PhoneTurned2532x1170", 2532, 1170, 5},
        ChoiceCase{"ExactlySixteen", 4096, 3216, 16},
        ChoiceCase{"OneColumnShortOfSixteen", 4095, 3216, 15},
        ChoiceCase{"OneRowShortOfSixteen", 4096, 3215, 15},
        ChoiceCase{"RoomForSeventeenKeptAtSixteen", 4352, 3417, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed scale is the one used, and the refusal of one too large names the largest that fits.
TEST(AutomaticScale, AFixedScaleIsKeptAndARefusalNamesTheAutomaticOne) {
    reset_layer(1280, 720);
    ASSERT_TRUE(win32_set_screen_scale(2, NEEDS));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(win32_screen_scale(), 2);
    reset_layer(1280, 720);
    ASSERT_TRUE(win32_set_screen_scale(4, NEEDS));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_STREQ(win32_scale_refusal(), "a 1280 x 720 display divided by 4 is 320 x 180, smaller "
                                        "than 256 x 201; the largest scale here is 3");
    win32_layer_reset();
}

// ---- The screen after the display changes ------------------------------------------------

struct ChangeCase {
    const char* name;
    int width; // the display the program starts on
    int height;
    int scale;         // fixed, or WIN32_AUTOMATIC_SCALE
    int changes[3][2]; // the display's sizes after it, in turn; {0, 0} ends the list
    int now_scale;     // the scale after the last change
    int origin_x;      // the screen's top-left corner on the display then, display pixels
    int origin_y;
    int view_x; // and the view's, where a fresh start at that scale would draw it
    int view_y;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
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

// The first display pixel that is not the program's screen (screen_width x screen_height, black
// but for `view` with its top-left corner at view_x, view_y display pixels) shown at `scale` with
// its corner at origin_x, origin_y, black around it; "" when there is none.
std::string first_difference(const ScreenImage& shown, const Frame& view, int screen_width,
                             int screen_height, int scale, int origin_x, int origin_y, int view_x,
                             int view_y) {
    const int view_column = (view_x - origin_x) / scale; // the view's corner in screen pixels
    const int view_row = (view_y - origin_y) / scale;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const int screen_x = x - origin_x >= 0 ? (x - origin_x) / scale : -1;
            const int screen_y = y - origin_y >= 0 ? (y - origin_y) / scale : -1;
            const int column = screen_x - view_column;
            const int row = screen_y - view_row;
            const bool on_screen = screen_x >= 0 && screen_x < screen_width && screen_y >= 0 &&
                                   screen_y < screen_height;
            const bool in_view =
                on_screen && column >= 0 && column < FRAME_WIDTH && row >= 0 && row < FRAME_HEIGHT;
            const std::uint32_t expected = in_view ? pixel_at(view, row, column) : BLACK;
            const std::uint32_t seen = shown.pixels[static_cast<std::size_t>(y) * shown.width + x];
            if (seen != expected) {
                return "display pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(seen) + ", expected " + std::to_string(expected);
            }
        }
    }
    return "";
}

// The run's script: the changes one batch each, then a move of (10, -5) screen pixels as a
// movement; the screen is kept as it was after the last change and after the move.
struct ChangeRun {
    const ChangeCase* change = nullptr;
    int batch = 0;
    ScreenImage after_change;
    ScreenImage after_move;
};
ChangeRun change_run;

int change_script(DisplayEvent* batch, int, void*) {
    ChangeRun& run = change_run;
    const ChangeCase& c = *run.change;
    const int at = run.batch++;
    if (at < 3 && c.changes[at][0] != 0) {
        batch[0] = resize_event(c.changes[at][0], c.changes[at][1]);
        return 1;
    }
    if (run.after_change.width == 0) {
        run.after_change = headless_screen();
        batch[0] = movement_event(10 * c.now_scale, -5 * c.now_scale);
        return 1;
    }
    run.after_move = headless_screen();
    return 0;
}

class DisplayChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(DisplayChange, KeepsTheScreenAndShowsTheViewWhereAFreshStartWould) {
    const ChangeCase& c = GetParam();
    reset_shell_run(c.width, c.height);
    ASSERT_TRUE(win32_set_screen_scale(c.scale, NEEDS));
    change_run = ChangeRun{};
    change_run.change = &c;
    headless_set_source(change_script, nullptr);
    ASSERT_EQ(run_winmain(), QUIT_INPUT_ENDED);

    const int start_scale = c.scale == WIN32_AUTOMATIC_SCALE ? 0 : c.scale;
    EXPECT_EQ(win32_screen_scale(), c.now_scale);
    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    if (start_scale != 0) {
        EXPECT_EQ(screen_width, c.width / start_scale) << "the screen changed with the display";
    }
    ASSERT_NE(change_run.after_move.width, 0) << "the run did not get to the move";
    const std::string first = first_difference(
        change_run.after_change, reference_view(CAMERA_START, CAMERA_START), screen_width,
        screen_height, c.now_scale, c.origin_x, c.origin_y, c.view_x, c.view_y);
    EXPECT_EQ(first, "") << "after the change";
    EXPECT_EQ(world_state.camera_x, CAMERA_START + 10);
    EXPECT_EQ(world_state.camera_y, CAMERA_START + 5);
    const std::string moved = first_difference(
        change_run.after_move, reference_view(CAMERA_START + 10, CAMERA_START + 5), screen_width,
        screen_height, c.now_scale, c.origin_x, c.origin_y, c.view_x, c.view_y);
    EXPECT_EQ(moved, "") << "after the move";
    const HeadlessRecord& record = headless_record();
    EXPECT_EQ(record.outside, 0u);
    // The pointer went home after the move: the home block's corner on the display.
    EXPECT_EQ(record.pointer_x, c.origin_x + CURSOR_HOME.x * c.now_scale);
    EXPECT_EQ(record.pointer_y, c.origin_y + CURSOR_HOME.y * c.now_scale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayChange,
    testing::Values(
        // 1280 x 720 at 3 is a 426 x 240 screen, its view at (85, 20); 1920 x 1080 at 5 is a fresh
        // 384 x 216 with the view at (64, 8): (320, 40), so the screen's corner is at
        // (320 - 425, 40 - 100).
        ChangeCase{"GrownToFullHd",
                   1280,
                   720,
                   WIN32_AUTOMATIC_SCALE,
                   {{1920, 1080}},
                   5,
                   -105,
                   -60,
                   320,
                   40},
        // 600 x 400 holds no more than scale 1: a fresh screen has the view at (172, 100).
        ChangeCase{"ShrunkToScaleOne",
                   1280,
                   720,
                   WIN32_AUTOMATIC_SCALE,
                   {{600, 400}},
                   1,
                   87,
                   80,
                   172,
                   100},
        ChangeCase{"BackToTheDisplayItWasMadeFor",
                   1280,
                   720,
                   WIN32_AUTOMATIC_SCALE,
                   {{1920, 1080}, {1280, 720}},
                   3,
                   0,
                   0,
                   255,
                   60},
        // 1283 x 723 at 3 is 427 x 241, its view at (85, 20); 1919 x 1081 at 5 is 383 x 216, the
        // view at (63, 8).
        ChangeCase{
            "OddSizes", 1283, 723, WIN32_AUTOMATIC_SCALE, {{1919, 1081}}, 5, -110, -60, 315, 40},
        // A turned phone: 1170 x 2532 at 4 is 292 x 633, its view at (18, 216); 2532 x 1170 at 5
        // is 506 x 234, the view at (125, 17).
        ChangeCase{"PhoneTurned",
                   1170,
                   2532,
                   WIN32_AUTOMATIC_SCALE,
                   {{2532, 1170}},
                   5,
                   535,
                   -995,
                   625,
                   85},
        // The same scale on a slightly larger display: 433 x 243, the view at (88, 21).
        ChangeCase{"LargerAtTheSameScale",
                   1280,
                   720,
                   WIN32_AUTOMATIC_SCALE,
                   {{1300, 730}},
                   3,
                   9,
                   3,
                   264,
                   63},
        // A fixed scale stays: 640 x 360 at 2, its view at (192, 80); 1920 x 1080 at 2 is 960 x
        // 540, the view at (352, 170).
        ChangeCase{"FixedScaleStays", 1280, 720, 2, {{1920, 1080}}, 2, 320, 180, 704, 340},
        // A fixed 3 on a display smaller than its screen: 233 x 166 at 3 would have the view at
        // (-11, -17) (the shell's halving truncates), so the view is cut on every side.
        ChangeCase{
            "FixedScaleOnASmallerDisplay", 1280, 720, 3, {{700, 500}}, 3, -288, -111, -33, -51},
        // A screen narrower than the view (255 x 240 at 1) has the view at its left edge, one
        // column of it cut; at 3 on 1280 x 720 a fresh screen has it at (85, 20).
        ChangeCase{"ScreenNarrowerThanTheView",
                   255,
                   240,
                   WIN32_AUTOMATIC_SCALE,
                   {{1280, 720}},
                   3,
                   255,
                   0,
                   255,
                   60}),
    [](const auto& info) { return std::string(info.param.name); });

// A resize to the size the display has, or to no size at all, changes nothing: no black, no
// repaint; the next move is the same as without it. (640 x 480 at 2 is 320 x 240, its view at
// (32, 20).)
TEST(DisplayChange, ASizeItHasOrNoSizeChangesNothing) {
    const DisplayEvent ignored[] = {resize_event(640, 480), resize_event(0, 480),
                                    resize_event(640, 0), resize_event(-640, -480)};
    for (const DisplayEvent& event : ignored) {
        reset_shell_run(640, 480);
        ASSERT_TRUE(win32_set_screen_scale(WIN32_AUTOMATIC_SCALE, NEEDS));
        push_script({{event}, {movement_event(20, -10)}});
        ASSERT_EQ(run_winmain(), QUIT_INPUT_ENDED);
        const HeadlessRecord& record = headless_record();
        EXPECT_EQ(record.copies, STARTUP_COPIES + 1) << event.x << " x " << event.y;
        EXPECT_EQ(record.outside, 0u);
        EXPECT_EQ(world_state.camera_x, CAMERA_START + 10);
        EXPECT_EQ(world_state.camera_y, CAMERA_START + 5);
        const ScreenImage shown = headless_screen();
        EXPECT_EQ(first_difference(shown, reference_view(CAMERA_START + 10, CAMERA_START + 5), 320,
                                   240, 2, 0, 0, 64, 40),
                  "")
            << event.x << " x " << event.y;
    }
}

int paints = 0; // WM_PAINT messages the window below was sent

LRESULT CALLBACK paint_counting_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    paints += message == WM_PAINT ? 1 : 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The layer itself paints the whole display black on a change and asks the window to paint: a
// window that paints nothing leaves a black display, never what the display showed before.
TEST(DisplayChange, PaintsTheDisplayBlackAndAsksTheWindowToPaint) {
    reset_layer(640, 480);
    ASSERT_TRUE(win32_set_screen_scale(WIN32_AUTOMATIC_SCALE, NEEDS));
    static int module;
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = paint_counting_procedure;
    window_class.hInstance = reinterpret_cast<HINSTANCE>(&module);
    window_class.lpszClassName = "layout-test";
    ASSERT_NE(RegisterClassA(&window_class), 0);
    ASSERT_NE(CreateWindowExA(0, "layout-test", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                              nullptr, reinterpret_cast<HINSTANCE>(&module), nullptr),
              nullptr);
    paints = 0;
    headless_push_batch({resize_event(1001, 777)});
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0)) {
        DispatchMessageA(&message);
    }
    EXPECT_EQ(paints, 2) << "the new window's paint, then the one the change asked for";
    ASSERT_EQ(headless_record().resizes, 1u);
    ASSERT_EQ(headless_width(), 1001);
    int untouched = 0;
    for (int y = 0; y < headless_height(); ++y) {
        for (int x = 0; x < headless_width(); ++x) {
            untouched += headless_pixel(x, y) != BLACK ? 1 : 0;
        }
    }
    EXPECT_EQ(untouched, 0) << "display pixels not painted black";
    EXPECT_EQ(headless_record().outside, 0u);
    win32_layer_reset();
}

// ---- Room kept clear around the view ------------------------------------------------------

Win32ViewRoom asked_room = {0, 0, 0}; // what the room hook below gives, for every display

Win32ViewRoom room_asked(int, int) {
    return asked_room;
}

struct RoomCase {
    const char* name;
    int display_width;
    int display_height;
    Win32ViewRoom room;
    int scale; // by hand: the largest that holds 256 x 201 and leaves the room clear
    Win32RoomLeft left;
};

void PrintTo(const RoomCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewRoom : public testing::TestWithParam<RoomCase> {};

TEST_P(ViewRoom, TheAutomaticScaleLeavesTheRoomClear) {
    const RoomCase& c = GetParam();
    reset_layer(c.display_width, c.display_height);
    ASSERT_TRUE(win32_set_screen_scale(WIN32_AUTOMATIC_SCALE, NEEDS));
    asked_room = c.room;
    win32_set_view_hooks({room_asked, nullptr});
    const Win32ViewPlace place = win32_view_place(c.display_width, c.display_height);
    EXPECT_EQ(place.scale, c.scale);
    EXPECT_EQ(place.room_left, c.left);
    EXPECT_TRUE(place.holds_least);
    // The display opened on it gets the same scale.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.display_width / c.scale);
    EXPECT_EQ(win32_screen_scale(), c.scale);
    win32_layer_reset();
}

constexpr int WIDE = 100000; // a column no display leaves

INSTANTIATE_TEST_SUITE_P(
    Table, ViewRoom,
    testing::Values(
        // 1280 x 720 at 3: a 426 x 240 screen, the view at (255, 60) display pixels, 60 rows below
        // it and 257 columns right of it.
        RoomCase{"BandsExactlyClearAtThree", 1280, 720, {60, 60, WIDE}, 3, Win32RoomLeft::bands},
        // At 2, 640 x 360, the view at (384, 160): 160 rows below.
        RoomCase{"BandAboveOneRowShort", 1280, 720, {61, 60, WIDE}, 2, Win32RoomLeft::bands},
        RoomCase{"BandBelowOneRowShort", 1280, 720, {60, 61, WIDE}, 2, Win32RoomLeft::bands},
        // Columns when the bands are not clear: 1366 x 633 at 3 is 455 x 211, the view at
        // (297, 15), 301 columns right of it and 18 rows below.
        RoomCase{"ColumnsExactlyClearAtThree", 1366, 633, {46, 46, 297}, 3, Win32RoomLeft::columns},
        // At 2 (683 x 316, the view at (342, 116), 117 rows below) the bands are clear.
        RoomCase{"ColumnOneShort", 1366, 633, {46, 46, 298}, 2, Win32RoomLeft::bands},
        // Both clear: the bands are said.
        RoomCase{"BothClear", 1366, 633, {15, 18, 297}, 3, Win32RoomLeft::bands},
        // No scale leaves it: the largest that holds the least screen, nothing clear.
        RoomCase{"NoneLeavesItClear", 1280, 720, {500, 500, WIDE}, 3, Win32RoomLeft::none},
        RoomCase{"NoneAtScaleOne", 600, 400, {200, 200, 200}, 1, Win32RoomLeft::none},
        // No room asked: the largest that holds the least screen, as without the hook.
        RoomCase{"NoRoomAsked", 3840, 2160, {0, 0, 0}, 10, Win32RoomLeft::bands}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed scale is kept whatever the room; its place says what it leaves and whether it holds
// the least screen.
TEST(ViewRoom, AFixedScaleIsKeptAndItsPlaceSaysWhatItLeaves) {
    struct Case {
        int width;
        int height;
        int scale;
        int view_x;
        int view_y;
        bool holds_least;
        int largest;
        Win32RoomLeft left;
    };
    // 1280 x 720 at 2: 640 x 360, the view at (384, 160), 160 rows below; at 3 the bands are 60 and
    // 60 rows, the columns 255 and 257; at 4 (320 x 180) the view is at (128, -40), cut off.
    const Case cases[] = {{1280, 720, 2, 384, 160, true, 3, Win32RoomLeft::bands},
                          {1280, 720, 3, 255, 60, true, 3, Win32RoomLeft::none},
                          {1280, 720, 4, 128, -40, false, 3, Win32RoomLeft::none}};
    for (const Case& c : cases) {
        reset_layer(c.width, c.height);
        ASSERT_TRUE(win32_set_screen_scale(c.scale, NEEDS));
        asked_room = {100, 100, 300};
        win32_set_view_hooks({room_asked, nullptr});
        const Win32ViewPlace place = win32_view_place(c.width, c.height);
        EXPECT_EQ(place.scale, c.scale);
        EXPECT_EQ(place.view_x, c.view_x) << "at " << c.scale;
        EXPECT_EQ(place.view_y, c.view_y) << "at " << c.scale;
        EXPECT_EQ(place.view_width, FRAME_WIDTH * c.scale);
        EXPECT_EQ(place.view_height, FRAME_HEIGHT * c.scale);
        EXPECT_EQ(place.holds_least, c.holds_least) << "at " << c.scale;
        EXPECT_EQ(place.refused, !c.holds_least) << "at " << c.scale;
        EXPECT_EQ(place.largest, c.largest);
        EXPECT_EQ(place.room_left, c.left) << "at " << c.scale;
    }
    win32_layer_reset();
}

// The program hears where the view is each time the screen is placed: when the display opens and
// after a change of its size, at the place where the view is then drawn; win32_layer_reset
// forgets the hooks.
struct Placement {
    int display_width;
    int display_height;
    Win32ViewPlace place;
};
std::vector<Placement> placements;

void record_placement(int width, int height, const Win32ViewPlace& place) {
    placements.push_back({width, height, place});
}

TEST(ViewRoom, TheProgramHearsWhereTheViewIsPlaced) {
    reset_shell_run(1280, 720);
    ASSERT_TRUE(win32_set_screen_scale(WIN32_AUTOMATIC_SCALE, NEEDS));
    asked_room = {61, 0, WIDE}; // clear at 2, not at 3
    win32_set_view_hooks({room_asked, record_placement});
    placements.clear();
    ScreenImage after_change;
    struct Script {
        int batch = 0;
        ScreenImage* shown = nullptr;
    } script{0, &after_change};
    headless_set_source(
        [](DisplayEvent* batch, int, void* data) {
            Script& run = *static_cast<Script*>(data);
            switch (run.batch++) {
            case 0:
                batch[0] = resize_event(1920, 1080);
                return 1;
            case 1:
                *run.shown = headless_screen();
                return 0;
            default:
                return 0;
            }
        },
        &script);
    ASSERT_EQ(run_winmain(), QUIT_INPUT_ENDED);
    ASSERT_EQ(placements.size(), 2u) << "once when the display opened, once after the change";
    // 1280 x 720 at 2: the view at (384, 160). 1920 x 1080: at 5 (384 x 216) the view is 40 rows
    // down; at 4 (480 x 270) 140 rows: (448, 140).
    const Placement expected[] = {
        {1280, 720, {2, 384, 160, 512, 400, true, false, 3, Win32RoomLeft::bands}},
        {1920, 1080, {4, 448, 140, 1024, 800, true, false, 5, Win32RoomLeft::bands}}};
    for (std::size_t at = 0; at < 2; ++at) {
        const Placement& seen = placements[at];
        const Placement& want = expected[at];
        EXPECT_EQ(seen.display_width, want.display_width) << at;
        EXPECT_EQ(seen.display_height, want.display_height) << at;
        EXPECT_EQ(seen.place.scale, want.place.scale) << at;
        EXPECT_EQ(seen.place.view_x, want.place.view_x) << at;
        EXPECT_EQ(seen.place.view_y, want.place.view_y) << at;
        EXPECT_EQ(seen.place.room_left, want.place.room_left) << at;
    }
    // The view is drawn where the program was told: every view pixel a 4 x 4 block there.
    const int origin_x = 448 - view_start(1280 / 2, FRAME_WIDTH) * 4;
    const int origin_y = 140 - view_start(720 / 2, FRAME_HEIGHT) * 4;
    EXPECT_EQ(first_difference(after_change, reference_view(CAMERA_START, CAMERA_START), 640, 360,
                               4, origin_x, origin_y, 448, 140),
              "");
    win32_layer_reset();
    reset_layer(1280, 720);
    ASSERT_TRUE(win32_set_screen_scale(WIN32_AUTOMATIC_SCALE, NEEDS));
    EXPECT_EQ(win32_view_place(1280, 720).scale, 3) << "the reset forgot the room";
    win32_layer_reset();
}

} // namespace
