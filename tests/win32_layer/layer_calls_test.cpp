// The Linux Win32 layer's calls on their own, over the headless display: which keys make
// characters, clipping of BitBlt and Rectangle at every edge, the rules of drawing objects, the
// pointer, the message order and the clock.
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Hands each message straight to the layer's default handling, so what a test sees after
// dispatching is what DefWindowProcA does. The close test depends on this: its window is destroyed
// although no code here calls DestroyWindow.
LRESULT CALLBACK default_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A screen with a full-screen window on it, as the shell makes one.
HWND open_window(int width, int height) {
    // Must come before the registration: each caller registers the same class name again, and
    // Win32 refuses a name that is still registered.
    reset_layer(width, height);
    // Only the address matters, as a non-null instance handle. It is static so that the handle
    // stays valid after the return, and the class and the window are given the same one.
    static int module;
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = default_procedure;
    window_class.hInstance = reinterpret_cast<HINSTANCE>(&module);
    window_class.lpszClassName = "layer-test";
    // EXPECT rather than ASSERT, because a fatal assertion does a plain return and so cannot be
    // used in a function that returns a value.
    EXPECT_NE(RegisterClassA(&window_class), 0);
    // WS_VISIBLE shows the window at once, which leaves a WM_PAINT waiting. Tests that count later
    // messages take it out first with drain(1).
    HWND window = CreateWindowExA(0, "layer-test", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, reinterpret_cast<HINSTANCE>(&module), nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

// ---- Characters --------------------------------------------------------------------------

struct KeyCharacter {
    const char* name;
    std::uint32_t key;
    std::uint32_t modifiers;
    int character; // -1: none
};

class LayerTranslateMessage : public testing::TestWithParam<KeyCharacter> {};

// The character arrives as the next message; a key without one leaves the queue empty, so the
// next message is the end of input.
TEST_P(LayerTranslateMessage, PostsTheKeysCharacterOrNothing) {
    const KeyCharacter& c = GetParam();
    // No window is made here, so no WM_PAINT can come ahead of the character that the test reads
    // next.
    reset_layer(64, 48);
    MSG key{};
    key.message = WM_KEYDOWN;
    key.wParam = c.key;
    // The modifier bits are the whole lParam of this key message, where Windows itself would have
    // the repeat count and scan code.
    key.lParam = static_cast<LPARAM>(c.modifiers);
    // TRUE is expected for keys without a character too, so the result says nothing about whether
    // a WM_CHAR was posted; only the next message does.
    EXPECT_EQ(TranslateMessage(&key), TRUE);

    MSG next{};
    const BOOL more = GetMessageA(&next, nullptr, 0, 0);
    if (c.character < 0) {
        EXPECT_EQ(more, FALSE);
        EXPECT_EQ(next.message, WM_QUIT);
    } else {
        EXPECT_EQ(more, TRUE);
        EXPECT_EQ(next.message, WM_CHAR);
        EXPECT_EQ(next.wParam, static_cast<WPARAM>(c.character));
    }
}

// Shift and Caps Lock cancel out on a letter ('q' with both stays 'q'), while Caps Lock alone
// leaves a digit as it is. Control keeps a letter's low five bits: 'c' is 0x63, giving 0x03.
// KEY_KP_1 + 4 is the keypad's 5, a character only with Num Lock on. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, LayerTranslateMessage,
    testing::Values(
        KeyCharacter{"Letter", 'a', 0, 'a'}, KeyCharacter{"ShiftLetter", 'a', KEY_MOD_SHIFT, 'A'},
        KeyCharacter{"CapsLetter", 'q', KEY_MOD_CAPS, 'Q'},
        KeyCharacter{"ShiftCapsLetter", 'q', KEY_MOD_SHIFT | KEY_MOD_CAPS, 'q'},
        KeyCharacter{"Digit", '0', 0, '0'}, KeyCharacter{"ShiftDigit", '1', KEY_MOD_SHIFT, '!'},
        KeyCharacter{"CapsDigit", '1', KEY_MOD_CAPS, '1'}, KeyCharacter{"Punctuation", ';', 0, ';'},
        KeyCharacter{"ShiftPunctuation", '/', KEY_MOD_SHIFT, '?'},
        KeyCharacter{"ShiftQuote", '\'', KEY_MOD_SHIFT, '"'}, KeyCharacter{"Space", ' ', 0, ' '},
        KeyCharacter{"ShiftSpace", ' ', KEY_MOD_SHIFT, ' '},
        KeyCharacter{"Escape", KEY_ESCAPE, 0, 0x1B}, KeyCharacter{"Return", KEY_RETURN, 0, 0x0D},
        KeyCharacter{"KeypadEnter", KEY_KP_ENTER, 0, 0x0D},
        KeyCharacter{"Backspace", KEY_BACKSPACE, 0, 0x08}, KeyCharacter{"Tab", KEY_TAB, 0, 0x09},
        KeyCharacter{"ShiftTab", KEY_TAB, KEY_MOD_SHIFT, 0x09},
        KeyCharacter{"ControlLetter", 'c', KEY_MOD_CTRL, 0x03},
        KeyCharacter{"ControlReturn", KEY_RETURN, KEY_MOD_CTRL, 0x0A},
        KeyCharacter{"KeypadPlus", KEY_KP_PLUS, 0, '+'},
        KeyCharacter{"KeypadDigitNumLock", KEY_KP_1 + 4, KEY_MOD_NUM, '5'},
        KeyCharacter{"KeypadDigitNoNumLock", KEY_KP_1 + 4, 0, -1},
        KeyCharacter{"OtherLayoutLetter", 0xE4, 0, 0xE4},
        KeyCharacter{"AltLetter", 'a', KEY_MOD_ALT, -1},
        KeyCharacter{"ControlDigit", '5', KEY_MOD_CTRL, -1},
        KeyCharacter{"Delete", KEY_DELETE, 0, -1}, KeyCharacter{"Left", KEY_LEFT, 0, -1},
        KeyCharacter{"Right", KEY_RIGHT, 0, -1}, KeyCharacter{"Up", KEY_UP, 0, -1},
        KeyCharacter{"Down", KEY_DOWN, 0, -1}, KeyCharacter{"F1", KEY_F1, 0, -1},
        KeyCharacter{"F12", KEY_F12, KEY_MOD_SHIFT, -1},
        KeyCharacter{"LeftShift", KEY_LSHIFT, KEY_MOD_SHIFT, -1},
        KeyCharacter{"RightShift", KEY_RSHIFT, KEY_MOD_SHIFT, -1},
        KeyCharacter{"LeftControl", KEY_LCTRL, KEY_MOD_CTRL, -1},
        KeyCharacter{"LeftAlt", KEY_LALT, KEY_MOD_ALT, -1}),
    [](const testing::TestParamInfo<KeyCharacter>& info) { return info.param.name; });

// ---- BitBlt clipping ---------------------------------------------------------------------

constexpr int BITMAP_W = 16;
constexpr int BITMAP_H = 8;

// The colour the test bitmap holds at (row, column): every pixel different.
std::uint32_t pattern(long long row, long long column) {
    // Row and column each have a byte to themselves, which holds while both stay below 256. Row 2,
    // column 5 gives 0x800205, so a wrong pixel's value tells which bitmap pixel landed there.
    return 0x800000u | static_cast<std::uint32_t>(row) << 8 | static_cast<std::uint32_t>(column);
}

// x and y place the block on the screen, source_x and source_y its top left corner in the bitmap.
// Either may be negative or out of range; source rows count from the top of the picture even when
// bottom_up is set.
struct BlitCase {
    const char* name;
    int screen_w;
    int screen_h;
    int x;
    int y;
    int width;
    int height;
    int source_x;
    int source_y;
    bool bottom_up; // rows stored bottom row first
};

class LayerBitBlt : public testing::TestWithParam<BlitCase> {};

// Fills a bitmap with the pattern, copies it once and compares the whole screen with an
// expectation worked out pixel by pixel. The expectation clips no rectangles, so it cannot share
// an edge mistake with the layer's clipping.
TEST_P(LayerBitBlt, CopiesExactlyThePartInsideBothBitmapAndScreen) {
    const BlitCase& c = GetParam();
    HWND window = open_window(c.screen_w, c.screen_h);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = BITMAP_W;
    // A negative height means the top row is stored first, a positive one the bottom row first.
    header.biHeight = c.bottom_up ? BITMAP_H : -BITMAP_H;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    // Fatal, because the loop below writes through bits, which is only usable if the section was
    // made.
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(SelectObject(memory, bitmap), nullptr);
    constexpr int stride = BITMAP_W * 3; // 48, a multiple of 4: no padding
    for (int row = 0; row < BITMAP_H; ++row) {
        // In a bottom-up bitmap the picture's row 0 is stored last: 8 - 1 - 0 = 7, which starts at
        // byte 7 * 48 = 336.
        const int stored = c.bottom_up ? BITMAP_H - 1 - row : row;
        auto* line = static_cast<std::uint8_t*>(bits) + stored * stride;
        for (int column = 0; column < BITMAP_W; ++column) {
            const std::uint32_t colour = pattern(row, column);
            // A 24-bit pixel is stored blue, green, red, so 0x800205 becomes the bytes 05, 02, 80.
            line[column * 3] = colour & 0xFF;
            line[column * 3 + 1] = colour >> 8 & 0xFF;
            line[column * 3 + 2] = colour >> 16 & 0xFF;
        }
    }

    // A copy with nothing to show still succeeds: NoWidth and EntirelyRightOfScreen expect TRUE as
    // well.
    EXPECT_EQ(BitBlt(screen, c.x, c.y, c.width, c.height, memory, c.source_x, c.source_y, SRCCOPY),
              TRUE);

    EXPECT_EQ(headless_record().outside, 0u);
    std::uint64_t shown = 0;
    for (int y = 0; y < c.screen_h; ++y) {
        for (int x = 0; x < c.screen_w; ++x) {
            // Widened before subtracting: FarOffScreen has y = INT_MIN, and 0 - INT_MIN is
            // 2147483648, one more than an int holds.
            const long long dx = static_cast<long long>(x) - c.x;
            const long long dy = static_cast<long long>(y) - c.y;
            const long long column = c.source_x + dx;
            const long long row = c.source_y + dy;
            // A pixel changes only if it lies in the block and its source lies in the bitmap. With
            // PastLeft, x = -5, so screen column 0 has dx = 5 and shows bitmap column 5. With
            // SourceBeforeBitmap, dx = 0 maps to column -4, so the block's first four columns stay
            // untouched.
            const bool copied = dx >= 0 && dx < c.width && dy >= 0 && dy < c.height &&
                                column >= 0 && column < BITMAP_W && row >= 0 && row < BITMAP_H;
            shown += copied;
            // Fatal so that a misplaced block is reported once, at its first wrong pixel, and not
            // for up to 64 x 48 = 3072 of them.
            ASSERT_EQ(headless_pixel(x, y), copied ? pattern(row, column) : HEADLESS_UNTOUCHED)
                << "screen pixel (" << x << ", " << y << ")";
        }
    }
    // The visible part must reach the display as a single copy, and an empty one must not reach it
    // at all.
    EXPECT_EQ(headless_record().copies, shown > 0 ? 1u : 0u);
}

// PastEveryEdge uses a 10 x 5 screen, smaller than the bitmap, and shows bitmap columns 3 to 12
// and rows 2 to 6. BlockLargerThanBitmap and FarOffScreen have right edges (3 + INT_MAX, INT_MAX -
// 4 + 16) that overflow an int if simply added. EntirelyRightOfScreen starts at 64, the first
// column outside.
INSTANTIATE_TEST_SUITE_P(
    Edges, LayerBitBlt,
    testing::Values(BlitCase{"Inside", 64, 48, 10, 10, 16, 8, 0, 0, false},
                    BlitCase{"PastLeft", 64, 48, -5, 10, 16, 8, 0, 0, false},
                    BlitCase{"PastRight", 64, 48, 58, 10, 16, 8, 0, 0, false},
                    BlitCase{"PastTop", 64, 48, 10, -3, 16, 8, 0, 0, false},
                    BlitCase{"PastBottom", 64, 48, 10, 45, 16, 8, 0, 0, false},
                    BlitCase{"PastEveryEdge", 10, 5, -3, -2, 16, 8, 0, 0, false},
                    BlitCase{"SourceOffset", 64, 48, 10, 10, 16, 8, 4, 2, false},
                    BlitCase{"SourceBeforeBitmap", 64, 48, 10, 10, 16, 8, -4, -2, false},
                    BlitCase{"BlockLargerThanBitmap", 64, 48, 3, 4, INT_MAX, INT_MAX, 0, 0, false},
                    BlitCase{"FarOffScreen", 64, 48, INT_MAX - 4, INT_MIN, 16, 8, 0, 0, false},
                    BlitCase{"EntirelyRightOfScreen", 64, 48, 64, 0, 16, 8, 0, 0, false},
                    BlitCase{"NoWidth", 64, 48, 10, 10, 0, 8, 0, 0, false},
                    BlitCase{"BottomUpBitmap", 64, 48, 10, 10, 16, 8, 0, 0, true},
                    BlitCase{"BottomUpPastEveryEdge", 10, 5, -3, -2, 16, 8, 1, 1, true}),
    [](const testing::TestParamInfo<BlitCase>& info) { return info.param.name; });

// ---- Rectangle ---------------------------------------------------------------------------

struct RectangleCase {
    const char* name;
    bool black_brush; // otherwise the context's default white brush
    // Two opposite corners, in either order; the larger coordinate of each pair is exclusive.
    int left;
    int top;
    int right;
    int bottom;
};

class LayerRectangle : public testing::TestWithParam<RectangleCase> {};

// The outline is the black pen, one pixel inside the shape; the brush fills within it; right and
// bottom edges stay outside; everything is cut at the screen's edges.
TEST_P(LayerRectangle, FillsOutlineAndInsideWithinTheScreen) {
    const RectangleCase& c = GetParam();
    HWND window = open_window(16, 12);
    HDC screen = GetDC(window);
    // Colour 0 is black. The brush is selected only for the black cases; the others test the brush
    // a fresh context already has.
    HBRUSH black = CreateSolidBrush(0);
    if (c.black_brush) {
        ASSERT_NE(SelectObject(screen, black), nullptr);
    }

    EXPECT_EQ(Rectangle(screen, c.left, c.top, c.right, c.bottom), TRUE);

    EXPECT_EQ(headless_record().outside, 0u);
    // Puts swapped corners in order, so CornersSwapped (8, 9, 2, 3) must draw the same shape as
    // WhiteInside (2, 3, 8, 9).
    const int left = std::min(c.left, c.right);
    const int right = std::max(c.left, c.right);
    const int top = std::min(c.top, c.bottom);
    const int bottom = std::max(c.top, c.bottom);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            // The outline belongs to the shape, not to its visible part: PastRightAndBottom has
            // its right edge at column 29, off the 16-wide screen, so no line may appear at column
            // 15. In TooThinForInside, columns 2 and 3 are both outline and no white is left.
            const bool outline = x == left || x == right - 1 || y == top || y == bottom - 1;
            const std::uint32_t expected = !inside                    ? HEADLESS_UNTOUCHED
                                           : outline || c.black_brush ? BLACK
                                                                      : 0xFFFFFFu;
            ASSERT_EQ(headless_pixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
}

// BlackPastLeftAndTop leaves the 4 x 4 pixels in the screen's top left corner black; its left and
// top outlines are off the screen.
INSTANTIATE_TEST_SUITE_P(Shapes, LayerRectangle,
                         testing::Values(RectangleCase{"WhiteInside", false, 2, 3, 8, 9},
                                         RectangleCase{"CornersSwapped", false, 8, 9, 2, 3},
                                         RectangleCase{"TooThinForInside", false, 2, 3, 4, 9},
                                         RectangleCase{"PastRightAndBottom", false, 10, 8, 30, 30},
                                         RectangleCase{"BlackPastLeftAndTop", true, -5, -5, 4, 4},
                                         RectangleCase{"BlackWholeScreen", true, 0, 0, 16, 12}),
                         [](const testing::TestParamInfo<RectangleCase>& info) {
                             return info.param.name;
                         });

// ---- Drawing objects ---------------------------------------------------------------------

TEST(LayerObjects, ContextsGoBeforeTheObjectsSelectedIntoThem) {
    HWND window = open_window(64, 48);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    // Filled by position: header size 40, 4 x 4 pixels with the top row first, one plane, 24 bits,
    // uncompressed.
    BITMAPINFOHEADER header = {40, 4, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    HBRUSH brush = CreateSolidBrush(0x0000FF);

    // SelectObject returns the object it replaces. That is the only way this test gets hold of the
    // stock bitmap, which it tries to delete further down.
    HGDIOBJ stock_bitmap = SelectObject(memory, bitmap);
    EXPECT_NE(stock_bitmap, nullptr) << "a new memory context holds a stock bitmap";
    // This and the next refusal must leave the bitmap selected in the first memory context alone,
    // since the deletion refused below depends on it.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "one bitmap in two contexts";
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr) << "a bitmap in a window context";
    EXPECT_NE(SelectObject(screen, brush), nullptr);
    // A refused deletion must leave the object whole: the same handles are deleted successfully
    // once their contexts are gone.
    EXPECT_EQ(DeleteObject(bitmap), FALSE) << "deleted while selected";
    EXPECT_EQ(DeleteObject(brush), FALSE) << "deleted while selected";
    EXPECT_EQ(DeleteDC(screen), FALSE) << "a window context goes back through ReleaseDC";
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "released for the wrong window";

    // Giving the context back ends its hold on the brush, as DeleteDC does for the bitmap. Neither
    // object was selected out first, so the two deletions that follow succeed only because of this
    // order.
    EXPECT_EQ(ReleaseDC(window, screen), 1);
    EXPECT_EQ(DeleteDC(memory), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(DeleteObject(brush), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), FALSE) << "deleted twice";
    EXPECT_EQ(DeleteObject(stock_bitmap), TRUE) << "stock objects ignore deletion";
    EXPECT_EQ(DeleteDC(other), TRUE);
    const Win32LiveObjects live = win32_live_objects();
    EXPECT_EQ(live.contexts + live.bitmaps + live.brushes, 0);
}

TEST(LayerObjects, RefusesBitmapsItDoesNotProvide) {
    HWND window = open_window(64, 48);
    HDC screen = GetDC(window);
    struct Header {
        LONG width;
        LONG height;
        WORD bits_per_pixel;
        DWORD compression;
    };
    // Each header departs in one respect from 4 x -4 at 24 bits uncompressed, which the test above
    // creates successfully: 32 bits, 8 bits, compression, no width, no height, and a width of
    // 1048576 pixels.
    for (const Header& h :
         {Header{4, -4, 32, BI_RGB}, Header{4, -4, 8, BI_RGB}, Header{4, -4, 24, 1},
          Header{0, -4, 24, BI_RGB}, Header{4, 0, 24, BI_RGB}, Header{1 << 20, 1, 24, BI_RGB}}) {
        BITMAPINFOHEADER header = {40, h.width, h.height, 1, h.bits_per_pixel, h.compression, 0,
                                   0,  0,       0,        0};
        // Starts as a non-null address, so that finding null afterwards proves the failing call
        // cleared it.
        void* bits = &header;
        EXPECT_EQ(CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header),
                                   DIB_RGB_COLORS, &bits, nullptr, 0),
                  nullptr)
            << h.width << " x " << h.height << " at " << h.bits_per_pixel;
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(win32_live_objects().bitmaps, 0);
}

// ---- Pointer and messages ----------------------------------------------------------------

// The messages GetMessageA hands out until WM_QUIT, dispatching each; at most `limit`.
std::vector<MSG> drain(int limit) {
    std::vector<MSG> seen;
    MSG message{};
    while (static_cast<int>(seen.size()) < limit) {
        // GetMessageA returns FALSE for WM_QUIT. The message is recorded before that is checked,
        // so the list includes the WM_QUIT and expected sizes count it.
        const BOOL more = GetMessageA(&message, nullptr, 0, 0);
        seen.push_back(message);
        if (!more) {
            break;
        }
        // Translating may queue a WM_CHAR that a later turn of the loop then records, so a key
        // with a character adds two messages to the list.
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return seen;
}

TEST(LayerMessages, NewWindowIsPaintedOnceThenInputEndsTheLoop) {
    open_window(64, 48);
    const std::vector<MSG> seen = drain(8);
    // Two messages, not eight: default handling must settle the paint, or WM_PAINT would keep
    // coming until the limit stopped the loop.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_PAINT);
    EXPECT_EQ(seen[1].message, WM_QUIT);
    EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>(QUIT_INPUT_ENDED));
    EXPECT_STREQ(win32_last_failure(), "the input ended: the scripted input ran out");
}

struct PointerCase {
    const char* name;
    int x;
    int y;
    int kept_x; // where the pointer ends up: within the 64 x 48 screen
    int kept_y;
};

class LayerSetCursorPos : public testing::TestWithParam<PointerCase> {};

// Both calls come before any message is read, so a second WM_MOUSEMOVE would show up in the count.
// The Origin case also requires that the pointer does not start at (0, 0), since a move is
// expected there.
TEST_P(LayerSetCursorPos, MovesThePointerAndSendsOneMoveOnlyWhenItMoved) {
    const PointerCase& c = GetParam();
    open_window(64, 48);
    drain(1); // the first paint
    EXPECT_EQ(SetCursorPos(c.x, c.y), TRUE);
    // For the cases outside the screen this repeats the unclamped position: (1000, -5) must be
    // compared as (63, 0), where the pointer already is, to count as no move.
    EXPECT_EQ(SetCursorPos(c.x, c.y), TRUE); // no move this time

    const std::vector<MSG> seen = drain(8);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_MOUSEMOVE);
    // The row is in the high word and the column in the low one: (30, 40) gives 40 * 65536 + 30 =
    // 2621470.
    EXPECT_EQ(seen[0].lParam, static_cast<LPARAM>(c.kept_y << 16 | c.kept_x));
    EXPECT_EQ(seen[1].message, WM_QUIT);
    EXPECT_EQ(headless_record().pointer_x, c.kept_x);
    EXPECT_EQ(headless_record().pointer_y, c.kept_y);
}

// The last position on a 64 x 48 screen is (63, 47), so y = 48 is already outside and is kept at
// 47.
INSTANTIATE_TEST_SUITE_P(Positions, LayerSetCursorPos,
                         testing::Values(PointerCase{"Inside", 30, 40, 30, 40},
                                         PointerCase{"Origin", 0, 0, 0, 0},
                                         PointerCase{"PastRightAndTop", 1000, -5, 63, 0},
                                         PointerCase{"PastLeftAndBottom", -1, 48, 0, 47}),
                         [](const testing::TestParamInfo<PointerCase>& info) {
                             return info.param.name;
                         });

// A key between two motions keeps them apart; motions next to each other merge.
TEST(LayerMessages, MotionMergesOnlyWithTheMotionJustBeforeIt) {
    open_window(64, 48);
    drain(1);
    // Five events become three messages before the WM_QUIT: each pair of motions leaves its later
    // position, (2, 2) and (4, 4). KEY_LEFT has no character, so no WM_CHAR adds to the count.
    headless_push_batch({motion_event(1, 1), motion_event(2, 2), key_down_event(KEY_LEFT),
                         motion_event(3, 3), motion_event(4, 4)});
    const std::vector<MSG> seen = drain(8);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(seen[0].lParam, LPARAM{2 << 16 | 2});
    EXPECT_EQ(seen[1].message, WM_KEYDOWN);
    EXPECT_EQ(seen[2].message, WM_MOUSEMOVE);
    EXPECT_EQ(seen[2].lParam, LPARAM{4 << 16 | 4});
    EXPECT_EQ(seen[3].message, WM_QUIT);
}

TEST(LayerMessages, CloseRequestDestroysTheWindowThroughDefaultHandling) {
    HWND window = open_window(64, 48);
    HDC screen = GetDC(window);
    drain(1);
    headless_push_batch({close_event()});
    const std::vector<MSG> seen = drain(8);
    // Only the first message is fixed; what follows the window's destruction is left open.
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_CLOSE);
    EXPECT_EQ(win32_live_objects().windows, 0);
    EXPECT_EQ(win32_live_objects().contexts, 0) << "the window's context outlived it";
    // The context went with its window, so giving it back now must fail rather than release it a
    // second time.
    EXPECT_EQ(ReleaseDC(window, screen), 0);
    EXPECT_FALSE(headless_record().window_shown);
}

// ---- Clock ------------------------------------------------------------------------------

// A clock source that gives one reading of the clock since boot, and counts how often it was asked.
Win32ClockReading next_reading;
// Shared with scripted_clock, which is a plain function and can hold no state of its own. A test
// that checks the count sets it to zero first.
int readings_taken = 0;

// Also checks which clock is asked for: a tick count has to come from the time since boot.
Win32ClockReading scripted_clock(Win32Clock clock) {
    EXPECT_EQ(clock, Win32Clock::since_boot);
    ++readings_taken;
    return next_reading;
}

// Puts the test program's own source back, whatever the test did.
struct ScriptedClock {
    // Tests create this after win32_layer_reset and keep it to the end of their scope, so the
    // destructor also runs when an assertion leaves the test early.
    ScriptedClock() { win32_set_clock_source(scripted_clock); }
    ~ScriptedClock() { win32_set_clock_source(refuse_system_clock); }
};

struct TickCase {
    const char* name;
    std::uint64_t seconds;
    std::uint32_t nanoseconds;
    std::uint32_t tick; // worked out by hand: whole milliseconds, low 32 bits
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const TickCase& c, std::ostream* out) {
    *out << c.name;
}

class LayerClock : public testing::TestWithParam<TickCase> {};

// The tick is seconds * 1000 + nanoseconds / 1000000, keeping the low 32 bits. For
// OneSecondPastTheWrap that is 4294968000 - 4294967296 = 704.
TEST_P(LayerClock, CountsWholeMillisecondsSinceBootInThirtyTwoBits) {
    const TickCase& c = GetParam();
    win32_layer_reset();
    ScriptedClock scripted;
    next_reading = {c.seconds, c.nanoseconds};
    readings_taken = 0;
    EXPECT_EQ(GetTickCount(), c.tick);
    // One reading per call: seconds and nanoseconds taken from two readings might not belong
    // together.
    EXPECT_EQ(readings_taken, 1);
}

// SecondWrap is 8589934592 ms, exactly 2 * 2^32. CenturyOfUptime is 3155760000123 ms, and taking
// away 734 * 2^32 leaves 3254004859. Both need the milliseconds worked out in 64 bits before they
// are cut.
INSTANTIATE_TEST_SUITE_P(
    Readings, LayerClock,
    testing::Values(TickCase{"Boot", 0, 0, 0},
                    // Truncated, not rounded: 0.999999 ms is still 0.
                    TickCase{"JustBelowOneMillisecond", 0, 999999, 0},
                    TickCase{"OneMillisecond", 0, 1000000, 1},
                    TickCase{"OneSecondAndAHalf", 1, 500000000, 1500},
                    // 2^32 - 1 ms is 4294967 s and 295 ms: the last count before the wrap.
                    TickCase{"LastCountBeforeTheWrap", 4294967, 295999999, 0xFFFFFFFFu},
                    TickCase{"WrapsToZero", 4294967, 296000000, 0},
                    TickCase{"OneSecondPastTheWrap", 4294968, 0, 704},
                    TickCase{"FortyNineDaysAndSeventeenSeconds", 49 * 86400 + 17, 0, 4233617000u},
                    TickCase{"SecondWrap", 8589934, 592000000, 0},
                    TickCase{"CenturyOfUptime", 3155760000u, 123456789, 3254004859u}),
    [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// Elapsed time taken as a difference of counts, in unsigned arithmetic, holds across the wrap.
TEST(LayerClockRun, DifferencesHoldAcrossTheWrap) {
    win32_layer_reset();
    ScriptedClock scripted;
    // These are 6 ms and 1 ms before the wrap, the wrap itself and 4 ms after it. The half and
    // quarter milliseconds must be dropped.
    const Win32ClockReading run[] = {
        {4294967, 290000000}, {4294967, 295500000}, {4294967, 296000000}, {4294967, 300250000}};
    const std::uint32_t counts[] = {0xFFFFFFFAu, 0xFFFFFFFFu, 0, 4};
    const std::uint32_t elapsed[] = {0, 5, 6, 10}; // since the first reading
    for (int at = 0; at < 4; ++at) {
        next_reading = run[at];
        const std::uint32_t count = GetTickCount();
        EXPECT_EQ(count, counts[at]) << "reading " << at;
        // Unsigned subtraction wraps as the count does: 4 - 0xFFFFFFFA is 10 modulo 2^32, the 6 ms
        // before the wrap plus the 4 after it.
        EXPECT_EQ(count - counts[0], elapsed[at]) << "reading " << at;
    }
}

TEST(LayerClockRun, AFixedTickIsNotAReading) {
    win32_layer_reset();
    ScriptedClock scripted;
    // This reading would give 704, unlike the fixed tick, so the value returned tells which of the
    // two was used.
    next_reading = {4294968, 0};
    readings_taken = 0;
    win32_fix_tick_count(0xFFFFFFFFu);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
    EXPECT_EQ(readings_taken, 0);
    win32_layer_reset(); // the fixed tick goes, the source stays
    EXPECT_EQ(GetTickCount(), 704u);
    EXPECT_EQ(readings_taken, 1);
}

} // namespace
