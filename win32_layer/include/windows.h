// The Win32 names the shell is written against, for the Linux build. Written for this project:
// it declares only the types, constants and calls that shell/ uses, with the meaning the shell
// relies on; win32_layer/ implements them over a display driver (display.h).
//
// Handles are pointers to distinct incomplete types, so mixing them up does not compile.
// Coordinates are screen pixels; the one window starts at the screen origin, so client
// coordinates equal screen coordinates. Colours (COLORREF) are 0x00BBGGRR.
// WINAPI and CALLBACK are empty: there is one calling convention here.
#pragma once

#include <cstdint>

#define WINAPI
#define CALLBACK

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using ATOM = WORD;      // a registered window class; 0 means failure
using COLORREF = DWORD; // 0x00BBGGRR
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;
using HGDIOBJ = void*; // any drawing object: bitmap or brush

struct HINSTANCE__;
struct HWND__;
struct HDC__;
struct HBITMAP__;
struct HBRUSH__;
struct HICON__;
struct HMENU__;
using HINSTANCE = HINSTANCE__*; // the program module
using HWND = HWND__*;           // a window
using HDC = HDC__*;             // a device context: where drawing goes
using HBITMAP = HBITMAP__*;     // a bitmap; also a drawing object (HGDIOBJ)
using HBRUSH = HBRUSH__*;       // a brush; also a drawing object (HGDIOBJ)
using HICON = HICON__*;
using HCURSOR = HICON__*;
using HMENU = HMENU__*;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// The window procedure: handles one message for one window.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

// Left and top inside, right and bottom outside.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct WNDCLASSA {
    UINT style;           // CS_* bits
    WNDPROC lpfnWndProc;  // must not be null
    int cbClsExtra;       // must be 0 here
    int cbWndExtra;       // must be 0 here
    HINSTANCE hInstance;  // the module registering the class
    HICON hIcon;          // kept, never drawn
    HCURSOR hCursor;      // kept; the pointer is drawn by the display
    HBRUSH hbrBackground; // kept; the layer never erases backgrounds
    LPCSTR lpszMenuName;  // must be null here
    LPCSTR lpszClassName; // unique per module
};

struct MSG {
    HWND hwnd;     // target window, null for a thread message such as WM_QUIT
    UINT message;  // WM_*
    WPARAM wParam; // WM_CHAR: the character; WM_QUIT: the exit code
    LPARAM lParam; // WM_MOUSEMOVE: x in the low 16 bits, y in the next 16
    DWORD time;    // GetTickCount() when the message was made
    POINT pt;      // pointer position when the message was made
};

struct PAINTSTRUCT {
    HDC hdc;      // the paint context, also returned by BeginPaint
    BOOL fErase;  // always FALSE: backgrounds are not erased
    RECT rcPaint; // the area to paint: the whole window
};

struct BITMAPINFOHEADER {
    DWORD biSize;         // 40
    LONG biWidth;         // pixels per row, > 0
    LONG biHeight;        // rows; negative means top row first
    WORD biPlanes;        // 1
    WORD biBitCount;      // 24 is the only depth provided
    DWORD biCompression;  // BI_RGB
    DWORD biSizeImage;    // may be 0 for BI_RGB
    LONG biXPelsPerMeter; // kept, unused
    LONG biYPelsPerMeter; // kept, unused
    DWORD biClrUsed;      // 0: no colour table at 24 bits
    DWORD biClrImportant; // 0
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header is 40 bytes");

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// A bitmap header followed by its colour table (none at 24 bits per pixel).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

inline constexpr UINT CS_VREDRAW = 0x0001; // repaint all on a height change
inline constexpr UINT CS_HREDRAW = 0x0002; // repaint all on a width change

inline constexpr DWORD WS_POPUP = 0x80000000u;   // no border, no title
inline constexpr DWORD WS_VISIBLE = 0x10000000u; // shown when created

inline constexpr UINT WM_DESTROY = 0x0002;   // the window is being destroyed
inline constexpr UINT WM_PAINT = 0x000F;     // part of the window needs drawing again
inline constexpr UINT WM_CHAR = 0x0102;      // a key produced the character in wParam
inline constexpr UINT WM_MOUSEMOVE = 0x0200; // the pointer moved; position in lParam

inline constexpr int SM_CXSCREEN = 0; // screen width in pixels
inline constexpr int SM_CYSCREEN = 1; // screen height in pixels

inline constexpr int COLOR_WINDOW = 5; // system colour index; COLOR_WINDOW + 1 as a class brush

// The standard arrow pointer, by resource number.
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(std::uintptr_t{32512});

inline constexpr DWORD BI_RGB = 0;            // uncompressed pixels
inline constexpr UINT DIB_RGB_COLORS = 0;     // colour table holds RGB values
inline constexpr DWORD SRCCOPY = 0x00CC0020u; // block copy: destination = source

// Registers a window class; returns 0 when it cannot (duplicate name, no procedure, ...).
ATOM WINAPI RegisterClassA(const WNDCLASSA* window_class);

// Creates a window of a registered class; null when it cannot (no display, unknown class, ...).
// A WS_VISIBLE window is shown at once and has a WM_PAINT pending.
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID parameter);

// Default handling: WM_CLOSE destroys the window, WM_PAINT validates it, the rest returns 0.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Waits for the next message; returns 0 for WM_QUIT, non-zero for any other. Only window null
// and filter 0, 0 (every message) are provided.
BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last);

// Posts WM_CHAR for a key press that produces a character; non-zero for any key message.
BOOL WINAPI TranslateMessage(const MSG* message);

// Calls the target window's procedure; returns its result (0 for a thread message).
LRESULT WINAPI DispatchMessageA(const MSG* message);

// Makes the next GetMessageA return WM_QUIT with exit_code once no posted message is left.
void WINAPI PostQuitMessage(int exit_code);

// SM_CXSCREEN or SM_CYSCREEN; 0 when the display cannot be opened.
int WINAPI GetSystemMetrics(int index);

// A stock pointer shape; instance must be null.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);

// Moves the pointer, kept within the screen; a real move sends WM_MOUSEMOVE at the new position.
BOOL WINAPI SetCursorPos(int x, int y);

// Adds 1 (show) or -1 to the display count and returns it; the pointer shows while it is >= 0.
int WINAPI ShowCursor(BOOL show);

// Starts painting: validates the window and returns a context covering it (also in paint->hdc).
HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint);

// Ends painting: releases the context that BeginPaint returned.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);

// A context that draws on the window (on the whole screen for a null window); release it with
// ReleaseDC. Its default brush is white.
HDC WINAPI GetDC(HWND window);

// Releases a context from GetDC; returns 1 when released, 0 when it was not the window's.
int WINAPI ReleaseDC(HWND window, HDC context);

// A memory context holding a bitmap; null when it cannot.
HDC WINAPI CreateCompatibleDC(HDC context);

// Deletes a memory context; the bitmap selected into it is free again.
BOOL WINAPI DeleteDC(HDC context);

// A bitmap whose pixel memory the caller writes directly; *bits receives the memory, zeroed.
// Only 24 bits per pixel, BI_RGB, without a file section. Null when it cannot.
HBITMAP WINAPI CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset);

// Selects a brush or a bitmap into a context; returns the one it replaces, null on failure
// (a bitmap goes only into a memory context, and only into one at a time).
HGDIOBJ WINAPI SelectObject(HDC context, HGDIOBJ object);

// Deletes a brush or bitmap; fails while it is still selected into a context.
BOOL WINAPI DeleteObject(HGDIOBJ object);

// A brush of one colour.
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);

// Fills left..right-1 by top..bottom-1: a one-pixel black outline and the brush inside.
BOOL WINAPI Rectangle(HDC context, int left, int top, int right, int bottom);

// Copies a block from a memory context's bitmap, unscaled, clipped at every edge of both.
// Only SRCCOPY.
BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int source_x,
                   int source_y, DWORD operation);

// Milliseconds since the system started, wrapping at 2^32.
DWORD WINAPI GetTickCount();

// The program's entry, called by the start-up code; its result is the process exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_tail,
                   int show_command);
