// The program's pointer as the layer keeps it, over the headless display at scale 3: a movement
// moves it and it stays inside the program's screen (not the display), at every edge, on each axis
// alone; a position puts it where it is; SetCursorPos keeps its travel inside a screen pixel, so
// that movements smaller than a screen pixel add up across the returns home; after a change of
// the display it sits on its screen pixel's corner at the new scale.
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr Win32ScreenNeeds NEEDS = {LEAST_SCREEN_WIDTH, LEAST_SCREEN_HEIGHT, FRAME_WIDTH,
                                    FRAME_HEIGHT};
// A 902 x 751 display at 3: a 300 x 250 screen (display pixels 0..899 and 0..749), with two
// columns and one row left over.
constexpr int N = 3;
constexpr int DISPLAY_WIDTH = 902;
constexpr int DISPLAY_HEIGHT = 751;

std::vector<POINT> moves_seen; // every WM_MOUSEMOVE the window got, in order

LRESULT CALLBACK recording_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        const auto packed = static_cast<std::uint32_t>(lParam);
        moves_seen.push_back(
            {static_cast<std::int16_t>(packed & 0xFFFF), static_cast<std::int16_t>(packed >> 16)});
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches every message until the display's next batch, a key press, has come: the moves
// that made.
std::vector<POINT> settle() {
    moves_seen.clear();
    headless_push_batch({key_down_event(KEY_F1)});
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0)) {
        DispatchMessageA(&message);
        if (message.message == WM_KEYDOWN) {
            break;
        }
    }
    return moves_seen;
}

// SetCursorPos home, and the moves that made.
std::vector<POINT> put_home() {
    EXPECT_EQ(SetCursorPos(CURSOR_HOME.x, CURSOR_HOME.y), TRUE);
    return settle();
}

// The 902 x 751 display at `scale` with a window that records its moves, the pointer put home
// (display pixel (600, 600) at 3).
void open_window(int scale) {
    reset_layer(DISPLAY_WIDTH, DISPLAY_HEIGHT);
    ASSERT_TRUE(win32_set_screen_scale(scale, NEEDS));
    static int module;
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = recording_procedure;
    window_class.hInstance = reinterpret_cast<HINSTANCE>(&module);
    window_class.lpszClassName = "pointer-test";
    ASSERT_NE(RegisterClassA(&window_class), 0);
    ASSERT_NE(CreateWindowExA(0, "pointer-test", "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, nullptr,
                              nullptr, reinterpret_cast<HINSTANCE>(&module), nullptr),
              nullptr);
    put_home();
}

// Hands out one batch and dispatches every message it makes; the moves it gave.
std::vector<POINT> take(std::initializer_list<DisplayEvent> batch) {
    headless_push_batch(batch);
    return settle();
}

std::string text_of(const std::vector<POINT>& moves) {
    std::ostringstream text;
    for (const POINT& move : moves) {
        text << "(" << move.x << ", " << move.y << ") ";
    }
    return text.str();
}

struct EdgeCase {
    const char* name;
    int dx; // display pixels from home, (600, 600)
    int dy;
    POINT at;   // the screen pixel then
    int back_x; // then back by one screen pixel the other way
    int back_y;
    POINT back; // the screen pixel after it: one in from the edge only if the pointer stopped there
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptPointer : public testing::TestWithParam<EdgeCase> {};

TEST_P(KeptPointer, StaysInsideTheScreenAtEveryEdge) {
    const EdgeCase& c = GetParam();
    open_window(N);
    const std::vector<POINT> first = take({movement_event(c.dx, c.dy)});
    ASSERT_EQ(first.size(), 1u) << text_of(first);
    EXPECT_EQ(first[0].x, c.at.x);
    EXPECT_EQ(first[0].y, c.at.y);
    const std::vector<POINT> back = take({movement_event(c.back_x, c.back_y)});
    ASSERT_EQ(back.size(), 1u) << "after going back: " << text_of(back);
    EXPECT_EQ(back[0].x, c.back.x);
    EXPECT_EQ(back[0].y, c.back.y);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, KeptPointer,
    testing::Values(
        // Left: display pixel 0 of the screen, and past it.
        EdgeCase{"ToTheLeftEdge", -600, 0, {0, 200}, N, 0, {1, 200}},
        EdgeCase{"OnePastTheLeftEdge", -601, 0, {0, 200}, N, 0, {1, 200}},
        EdgeCase{"OneShortOfTheLeftEdge", -597, 0, {1, 200}, -N, 0, {0, 200}},
        // Right: display pixel 899 is the screen's last (900 and 901 are left over).
        EdgeCase{"ToTheRightEdge", 299, 0, {299, 200}, -N, 0, {298, 200}},
        EdgeCase{"OnePastTheRightEdge", 300, 0, {299, 200}, -N, 0, {298, 200}},
        EdgeCase{"FarPastTheRightEdge", 100000, 0, {299, 200}, -N, 0, {298, 200}},
        EdgeCase{"OneShortOfTheRightEdge", 296, 0, {298, 200}, N, 0, {299, 200}},
        // Top and bottom: display pixel 749 is the screen's last row (750 is left over).
        EdgeCase{"ToTheTopEdge", 0, -600, {200, 0}, 0, N, {200, 1}},
        EdgeCase{"OnePastTheTopEdge", 0, -601, {200, 0}, 0, N, {200, 1}},
        EdgeCase{"ToTheBottomEdge", 0, 149, {200, 249}, 0, -N, {200, 248}},
        EdgeCase{"OnePastTheBottomEdge", 0, 150, {200, 249}, 0, -N, {200, 248}},
        EdgeCase{"OneShortOfTheBottomEdge", 0, 146, {200, 248}, 0, N, {200, 249}},
        // Both axes at once, each stopped on its own.
        EdgeCase{"PastTheFarCorner", 5000, 5000, {299, 249}, -N, -N, {298, 248}},
        EdgeCase{"PastTheNearCornerOnOneAxis", -5000, 20, {0, 206}, N, N, {1, 207}}),
    [](const auto& info) { return std::string(info.param.name); });

// Movements smaller than a screen pixel add up across SetCursorPos, which keeps the travel inside
// the pixel (on each axis, forwards and backwards), while the display's pointer goes to the home
// block's corner.
TEST(KeptPointer, TravelInsideAScreenPixelStaysThroughAReturnHome) {
    open_window(N);
    EXPECT_EQ(take({movement_event(2, 0)}).size(), 0u) << "2 of 3 display pixels: still home";
    std::vector<POINT> seen = take({movement_event(2, 0)});
    ASSERT_EQ(seen.size(), 1u) << text_of(seen);
    EXPECT_EQ(seen[0].x, 201); // display pixel 604
    seen = put_home();
    ASSERT_EQ(seen.size(), 1u) << text_of(seen);
    EXPECT_EQ(seen[0].x, 200);
    EXPECT_EQ(headless_record().pointer_x, CURSOR_HOME.x * N);
    // Home again with the travel of 1 kept: 601, so 2 more reach 603, the next pixel.
    seen = take({movement_event(2, 0)});
    ASSERT_EQ(seen.size(), 1u) << text_of(seen);
    EXPECT_EQ(seen[0].x, 201);
    put_home();
    // Backwards on the other axis: 599 is pixel 199 with a travel of 2, kept at home as 602.
    seen = take({movement_event(0, -1)});
    ASSERT_EQ(seen.size(), 1u) << text_of(seen);
    EXPECT_EQ(seen[0].x, 200);
    EXPECT_EQ(seen[0].y, 199);
    put_home();
    EXPECT_EQ(headless_record().pointer_y, CURSOR_HOME.y * N);
    seen = take({movement_event(0, 1)});
    ASSERT_EQ(seen.size(), 1u) << text_of(seen);
    EXPECT_EQ(seen[0].x, 200);
    EXPECT_EQ(seen[0].y, 201);
}

// A position puts the pointer where it is, and the next movement goes on from there; one in the
// display pixels left over by the division counts as the screen's last column or row, one off the
// display is divided as if the screen went on; a movement then brings it back inside.
TEST(KeptPointer, APositionPutsThePointerAndMovementsGoOnFromIt) {
    const struct {
        const char* name;
        DisplayEvent position;
        POINT at;
        DisplayEvent movement;
        POINT after;
    } cases[] = {
        {"inside", motion_event(750, 300), {250, 100}, movement_event(N, -N), {251, 99}},
        {"left over",
         motion_event(901, 750),
         {299, 249},
         movement_event(-2 * N, -2 * N),
         {298, 248}},
        {"off the display", motion_event(-1, -4), {-1, -2}, movement_event(N, N), {0, 0}},
    };
    for (const auto& c : cases) {
        open_window(N);
        std::vector<POINT> seen = take({c.position});
        ASSERT_EQ(seen.size(), 1u) << c.name << ": " << text_of(seen);
        EXPECT_EQ(seen[0].x, c.at.x) << c.name;
        EXPECT_EQ(seen[0].y, c.at.y) << c.name;
        seen = take({c.movement});
        ASSERT_EQ(seen.size(), 1u) << c.name << ": " << text_of(seen);
        EXPECT_EQ(seen[0].x, c.after.x) << c.name;
        EXPECT_EQ(seen[0].y, c.after.y) << c.name;
    }
}

// After a change that leaves margins around the screen (1500 x 1000 at a fixed 3: a fresh
// 500 x 333 screen has the view at (122, 66), the 300 x 250 one at (22, 25), so the screen's
// corner is at (300, 123)), a position in a margin counts as the screen's nearest column or row.
TEST(KeptPointer, APositionInAMarginCountsAsTheNearestEdge) {
    open_window(N);
    EXPECT_EQ(take({resize_event(1500, 1000)}).size(), 0u);
    const struct {
        DisplayEvent position;
        POINT at;
    } cases[] = {
        {motion_event(10, 10), {0, 0}},              // above and left of the screen
        {motion_event(1499, 999), {299, 249}},       // below and right of it
        {motion_event(299, 123 + 3 * 7), {0, 7}},    // one display pixel left of it
        {motion_event(300 + 3 * 9, 122), {9, 0}},    // one above it
        {motion_event(1200, 123 + 750), {299, 249}}, // one right of and below its last pixel
        {motion_event(1198, 123 + 746), {299, 248}}, // inside, by its last column
    };
    for (const auto& c : cases) {
        const std::vector<POINT> seen = take({c.position});
        ASSERT_EQ(seen.size(), 1u) << c.position.x << ", " << c.position.y << ": " << text_of(seen);
        EXPECT_EQ(seen[0].x, c.at.x) << c.position.x << ", " << c.position.y;
        EXPECT_EQ(seen[0].y, c.at.y) << c.position.x << ", " << c.position.y;
    }
}

// After the display grows to 1280 x 1005 the automatic scale is 5 (a fresh 256 x 201 screen,
// its view at (0, 0); the 300 x 250 screen has it at (22, 25), so the screen's corner is at
// (-110, -125)): the pointer is on its screen pixel's corner, 4 display pixels are still no move
// and the fifth is, and a return home puts the display's pointer at the block's corner there.
TEST(KeptPointer, AfterADisplayChangeItSitsOnItsPixelsCornerAtTheNewScale) {
    open_window(WIN32_AUTOMATIC_SCALE);
    EXPECT_EQ(take({movement_event(1, 2)}).size(), 0u) << "inside the home pixel at 3";
    EXPECT_EQ(take({resize_event(1280, 1005), movement_event(4, 4)}).size(), 0u);
    EXPECT_EQ(win32_screen_scale(), 5);
    const std::vector<POINT> seen = take({movement_event(1, 1)});
    ASSERT_EQ(seen.size(), 1u) << text_of(seen);
    EXPECT_EQ(seen[0].x, 201);
    EXPECT_EQ(seen[0].y, 201);
    put_home();
    EXPECT_EQ(headless_record().pointer_x, -110 + CURSOR_HOME.x * 5);
    EXPECT_EQ(headless_record().pointer_y, -125 + CURSOR_HOME.y * 5);
}

} // namespace
