// Device contexts, bitmap sections, brushes, Rectangle and BitBlt. All bookkeeping of drawing
// objects and all clipping happen here, once, in screen pixels: what goes on to the display
// (through screen_scale.cpp) always lies inside the screen.
//
// Handles are addresses of slots in fixed tables, so they are checked without any allocation;
// only a bitmap's pixel memory comes from the heap, when the bitmap is made.
#include "win32_layer/display.h"
#include "win32_layer/layer_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

enum class ObjectKind : std::uint8_t { free, brush, bitmap };
enum class ContextKind : std::uint8_t { free, window, paint, memory };

struct Context;

struct GdiObject {
    ObjectKind kind;
    std::uint32_t rgb;     // brush: 0x00RRGGBB
    int selections;        // brush: contexts it is selected into
    int width;             // bitmap: pixels per row
    int height;            // bitmap: rows
    std::intptr_t stride;  // bitmap: bytes from a row to the one below it (negative bottom-up)
    std::uint8_t* memory;  // bitmap: the allocation
    std::uint8_t* top_row; // bitmap: first byte of the top row
    Context* selected_in;  // bitmap: the memory context holding it
};

struct Context {
    ContextKind kind;
    HWND window;       // window and paint contexts: the window drawn on (null: the screen)
    GdiObject* brush;  // brush used by Rectangle
    GdiObject* bitmap; // memory contexts: the bitmap drawn from
};

constexpr int OBJECT_SLOTS = 64;
constexpr int CONTEXT_SLOTS = 16;
constexpr int MAX_BITMAP_SIDE = 32768;
constexpr std::uint32_t PEN_RGB = 0x000000; // the only pen: black, one pixel wide

GdiObject objects[OBJECT_SLOTS];
Context contexts[CONTEXT_SLOTS];

// Stock objects: every new context starts with them; they are never counted nor deleted.
GdiObject stock_white_brush = {ObjectKind::brush, 0xFFFFFF, 0, 0, 0, 0, nullptr, nullptr, nullptr};
GdiObject stock_bitmap = {ObjectKind::bitmap, 0, 0, 1, 1, 0, nullptr, nullptr, nullptr};

bool is_stock(const GdiObject* object) {
    return object == &stock_white_brush || object == &stock_bitmap;
}

// The slot an address names, or null when it names no slot of the table.
template <typename Slot, int N> Slot* slot_of(Slot (&table)[N], const void* handle) {
    const auto address = reinterpret_cast<std::uintptr_t>(handle);
    const auto first = reinterpret_cast<std::uintptr_t>(&table[0]);
    if (address < first || address >= first + sizeof table) {
        return nullptr;
    }
    if ((address - first) % sizeof(Slot) != 0) {
        return nullptr;
    }
    return &table[(address - first) / sizeof(Slot)];
}

Context* live_context(HDC handle) {
    Context* context = slot_of(contexts, handle);
    return context != nullptr && context->kind != ContextKind::free ? context : nullptr;
}

GdiObject* live_object(HGDIOBJ handle) {
    if (handle == &stock_white_brush) {
        return &stock_white_brush;
    }
    if (handle == &stock_bitmap) {
        return &stock_bitmap;
    }
    GdiObject* object = slot_of(objects, handle);
    return object != nullptr && object->kind != ObjectKind::free ? object : nullptr;
}

GdiObject* free_object() {
    for (GdiObject& object : objects) {
        if (object.kind == ObjectKind::free) {
            return &object;
        }
    }
    return nullptr;
}

Context* free_context() {
    for (Context& context : contexts) {
        if (context.kind == ContextKind::free) {
            return &context;
        }
    }
    return nullptr;
}

HDC handle_of(Context* context) {
    return reinterpret_cast<HDC>(context);
}

void select_brush(Context* context, GdiObject* brush) {
    --context->brush->selections;
    context->brush = brush;
    ++brush->selections;
}

void release_context(Context* context) {
    --context->brush->selections;
    if (context->bitmap != nullptr && !is_stock(context->bitmap)) {
        context->bitmap->selected_in = nullptr;
    }
    *context = Context{};
}

Context* open_context(ContextKind kind, HWND window) {
    Context* context = free_context();
    if (context == nullptr) {
        return nullptr;
    }
    context->kind = kind;
    context->window = window;
    context->brush = &stock_white_brush;
    ++stock_white_brush.selections;
    // The stock bitmap may sit in any number of memory contexts; it never records one.
    context->bitmap = kind == ContextKind::memory ? &stock_bitmap : nullptr;
    return context;
}

// A screen rectangle: left and top inside, right and bottom outside. 64-bit, so no caller's
// coordinates can overflow while clipping.
struct Area {
    long long left;
    long long top;
    long long right;
    long long bottom;
};

Area intersect(Area a, Area b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool is_empty(Area a) {
    return a.left >= a.right || a.top >= a.bottom;
}

// Where a window or paint context may draw on the screen, and its origin there.
bool drawing_area(const Context* context, Area* area, long long* origin_x, long long* origin_y) {
    if (context->kind != ContextKind::window && context->kind != ContextKind::paint) {
        return false;
    }
    RECT rect;
    if (!user32_window_rect(context->window, &rect)) {
        return false;
    }
    const Area screen = {0, 0, layer_screen_width(), layer_screen_height()};
    *area = intersect(screen, {rect.left, rect.top, rect.right, rect.bottom});
    *origin_x = rect.left;
    *origin_y = rect.top;
    return true;
}

void fill_clipped(Area clip, Area target, std::uint32_t rgb) {
    const Area visible = intersect(clip, target);
    if (!is_empty(visible)) {
        screen_fill(static_cast<int>(visible.left), static_cast<int>(visible.top),
                    static_cast<int>(visible.right - visible.left),
                    static_cast<int>(visible.bottom - visible.top), rgb);
    }
}

std::uint32_t rgb_of(COLORREF colour) {
    return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

void fail(const char* what, const char* why) {
    layer_record_failure(what, why);
}

} // namespace

HDC gdi32_open_window_context(HWND window, bool paint) {
    RECT rect;
    if (!user32_window_rect(window, &rect)) {
        return nullptr;
    }
    return handle_of(open_context(paint ? ContextKind::paint : ContextKind::window, window));
}

bool gdi32_close_window_context(HWND window, HDC handle, bool paint) {
    Context* context = live_context(handle);
    const ContextKind kind = paint ? ContextKind::paint : ContextKind::window;
    if (context == nullptr || context->kind != kind || context->window != window) {
        return false;
    }
    release_context(context);
    return true;
}

void gdi32_close_contexts_of(HWND window) {
    for (Context& context : contexts) {
        const bool on_window =
            context.kind == ContextKind::window || context.kind == ContextKind::paint;
        if (on_window && context.window == window) {
            release_context(&context);
        }
    }
}

void gdi32_count_live(Win32LiveObjects* live) {
    live->contexts = 0;
    live->bitmaps = 0;
    live->brushes = 0;
    for (const Context& context : contexts) {
        live->contexts += context.kind != ContextKind::free;
    }
    for (const GdiObject& object : objects) {
        live->bitmaps += object.kind == ObjectKind::bitmap;
        live->brushes += object.kind == ObjectKind::brush;
    }
}

void gdi32_reset() {
    for (GdiObject& object : objects) {
        std::free(object.memory);
        object = GdiObject{};
    }
    for (Context& context : contexts) {
        context = Context{};
    }
    stock_white_brush.selections = 0;
    stock_bitmap.selected_in = nullptr;
}

HDC WINAPI CreateCompatibleDC(HDC) {
    if (layer_fault_injected(Win32Fault::create_compatible_dc)) {
        fail("cannot create a memory device context", "injected fault");
        return nullptr;
    }
    Context* context = open_context(ContextKind::memory, nullptr);
    if (context == nullptr) {
        fail("cannot create a memory device context", "every context is in use");
    }
    return handle_of(context);
}

BOOL WINAPI DeleteDC(HDC handle) {
    Context* context = live_context(handle);
    if (context == nullptr || context->kind != ContextKind::memory) {
        return FALSE; // window contexts go back through ReleaseDC, paint contexts via EndPaint
    }
    release_context(context);
    return TRUE;
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD) {
    const char* const what = "cannot create a bitmap section";
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (layer_fault_injected(Win32Fault::create_dib_section)) {
        fail(what, "injected fault");
        return nullptr;
    }
    if (info == nullptr || bits == nullptr) {
        fail(what, "no header or no place for the pixel address");
        return nullptr;
    }
    // The caller's object is a header; at 24 bits per pixel there is no colour table after it.
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info);
    const bool supported = header->biSize >= sizeof(BITMAPINFOHEADER) && header->biPlanes == 1 &&
                           header->biBitCount == 24 && header->biCompression == BI_RGB &&
                           usage == DIB_RGB_COLORS && section == nullptr;
    if (!supported) {
        fail(what, "only 24-bit uncompressed bitmaps in memory are provided");
        return nullptr;
    }
    const long long width = header->biWidth;
    const long long height =
        header->biHeight < 0 ? -static_cast<long long>(header->biHeight) : header->biHeight;
    if (width <= 0 || height <= 0 || width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE) {
        fail(what, "the size is out of range");
        return nullptr;
    }
    GdiObject* bitmap = free_object();
    if (bitmap == nullptr) {
        fail(what, "every object slot is in use");
        return nullptr;
    }
    const std::intptr_t stride = static_cast<std::intptr_t>((width * 3 + 3) & ~3LL);
    auto* memory = static_cast<std::uint8_t*>(
        std::calloc(static_cast<std::size_t>(height), static_cast<std::size_t>(stride)));
    if (memory == nullptr) {
        fail(what, "out of memory");
        return nullptr;
    }
    const bool top_down = header->biHeight < 0;
    *bitmap = GdiObject{};
    bitmap->kind = ObjectKind::bitmap;
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->memory = memory;
    bitmap->stride = top_down ? stride : -stride;
    bitmap->top_row = top_down ? memory : memory + (height - 1) * stride;
    *bits = memory;
    return reinterpret_cast<HBITMAP>(bitmap);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    const char* const what = "cannot create a brush";
    if (layer_fault_injected(Win32Fault::create_solid_brush)) {
        fail(what, "injected fault");
        return nullptr;
    }
    GdiObject* brush = free_object();
    if (brush == nullptr) {
        fail(what, "every object slot is in use");
        return nullptr;
    }
    *brush = GdiObject{};
    brush->kind = ObjectKind::brush;
    brush->rgb = rgb_of(colour);
    return reinterpret_cast<HBRUSH>(brush);
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object_handle) {
    const char* const what = "cannot select a drawing object";
    if (layer_fault_injected(Win32Fault::select_object)) {
        fail(what, "injected fault");
        return nullptr;
    }
    Context* context = live_context(handle);
    GdiObject* object = live_object(object_handle);
    if (context == nullptr || object == nullptr) {
        fail(what, "no such context or object");
        return nullptr;
    }
    if (object->kind == ObjectKind::brush) {
        GdiObject* previous = context->brush;
        select_brush(context, object);
        return previous;
    }
    if (context->kind != ContextKind::memory) {
        fail(what, "a bitmap goes only into a memory context");
        return nullptr;
    }
    if (object->selected_in != nullptr && object->selected_in != context) {
        fail(what, "the bitmap is selected into another context");
        return nullptr;
    }
    GdiObject* previous = context->bitmap;
    if (!is_stock(previous)) {
        previous->selected_in = nullptr;
    }
    context->bitmap = object;
    if (!is_stock(object)) {
        object->selected_in = context;
    }
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    GdiObject* object = live_object(handle);
    if (object == nullptr) {
        return FALSE;
    }
    if (is_stock(object)) {
        return TRUE; // stock objects outlive every program; deleting one does nothing
    }
    if (object->selections > 0 || object->selected_in != nullptr) {
        return FALSE; // still selected: its context must go first
    }
    std::free(object->memory);
    *object = GdiObject{};
    return TRUE;
}

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom) {
    Context* context = live_context(handle);
    Area clip;
    long long origin_x = 0;
    long long origin_y = 0;
    if (context == nullptr || !drawing_area(context, &clip, &origin_x, &origin_y)) {
        return FALSE;
    }
    const Area shape = {origin_x + std::min(left, right), origin_y + std::min(top, bottom),
                        origin_x + std::max(left, right), origin_y + std::max(top, bottom)};
    if (is_empty(shape)) {
        return TRUE;
    }
    const std::uint32_t inside = context->brush->rgb;
    const Area interior = {shape.left + 1, shape.top + 1, shape.right - 1, shape.bottom - 1};
    if (inside == PEN_RGB || is_empty(interior)) {
        fill_clipped(clip, shape, PEN_RGB);
        return TRUE;
    }
    // The outline, one pixel inside the shape, then the brush within it.
    fill_clipped(clip, {shape.left, shape.top, shape.right, interior.top}, PEN_RGB);
    fill_clipped(clip, {shape.left, interior.bottom, shape.right, shape.bottom}, PEN_RGB);
    fill_clipped(clip, {shape.left, interior.top, interior.left, interior.bottom}, PEN_RGB);
    fill_clipped(clip, {interior.right, interior.top, shape.right, interior.bottom}, PEN_RGB);
    fill_clipped(clip, interior, inside);
    return TRUE;
}

BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int source_x,
                   int source_y, DWORD operation) {
    Context* target = live_context(destination);
    Context* origin = live_context(source);
    Area clip;
    long long origin_x = 0;
    long long origin_y = 0;
    if (operation != SRCCOPY || target == nullptr || origin == nullptr ||
        origin->kind != ContextKind::memory || origin->bitmap == &stock_bitmap ||
        !drawing_area(target, &clip, &origin_x, &origin_y) || width < 0 || height < 0) {
        return FALSE;
    }
    const GdiObject* bitmap = origin->bitmap;
    // The block in its own coordinates, cut to the source bitmap, then to the drawing area.
    const long long screen_x = origin_x + x;
    const long long screen_y = origin_y + y;
    Area block = {0, 0, width, height};
    block = intersect(block, {-static_cast<long long>(source_x), -static_cast<long long>(source_y),
                              bitmap->width - static_cast<long long>(source_x),
                              bitmap->height - static_cast<long long>(source_y)});
    block = intersect(block, {clip.left - screen_x, clip.top - screen_y, clip.right - screen_x,
                              clip.bottom - screen_y});
    if (is_empty(block)) {
        return TRUE;
    }
    const std::uint8_t* first =
        bitmap->top_row + (source_y + block.top) * bitmap->stride + (source_x + block.left) * 3;
    screen_copy(static_cast<int>(screen_x + block.left), static_cast<int>(screen_y + block.top),
                static_cast<int>(block.right - block.left),
                static_cast<int>(block.bottom - block.top), first, bitmap->stride);
    return TRUE;
}
