// The display driver for a web page: the page's canvas (id "screen") is the screen, sized at
// start-up to the browser window in CSS pixels, one canvas pixel to one CSS pixel. This is the
// only file that talks to the page; it needs nothing but the browser (no port, no library).
//
// Pointer: the browser's pointer cannot be moved by a page, so the driver keeps a virtual one.
// A click on the page captures the real pointer (Pointer Lock, which hides it); from then on each
// movement moves the virtual pointer by the same amount, kept inside the screen as a real pointer
// is, and arrives as motion to its new position. Warping resets the virtual pointer to the target,
// so after SetCursorPos(200, 200) the next motion is (200, 200) plus the movement since: the
// shell's steering works as on the desktop. Without the lock, movement is ignored, and the page's
// one line says to click.
//
// Keys: the browser's key names are turned into the key codes of display.h (a key with a
// character gives its character, letters in lower case). Escape stays the browser's: it releases
// the pointer lock and never reaches the program.
//
// Waiting: the program's loop blocks in display_wait, which sleeps through Asyncify
// (emscripten_sleep) in short steps while the page's handlers queue events, until one arrives.
#include "win32_layer/drivers/canvas/display_canvas.h"
#include "win32_layer/display.h"

#include <emscripten.h>

#include <cstdio>

namespace {

constexpr int WAIT_STEP_MS = 4; // the browser's shortest timer step: below a frame's time
constexpr int EVENT_FIELDS = 5; // kind, x, y, key, modifiers

const char CLICK_LINE[] = "Click to steer with the mouse; any character key ends mirn.";
const char REFUSED_LINE[] = "The browser did not capture the pointer: click again to steer.";

char error_text[128] = "";
bool is_open = false;

} // namespace

// The page's side, in JavaScript: clang-format would split its === operators.
// clang-format off
// Makes Module.sayLine, the one writer of the page's line (hidden while its text is ""): the start-up
// code speaks through it before the canvas opens, the page's handlers after.
EM_JS(void, canvas_define_say, (), {
    if (!Module.sayLine) {
        Module.sayLine = function(text) {
            var line = document.getElementById("line");
            if (line) {
                line.textContent = text;
                line.hidden = text === "";
            }
        };
    }
});

// Sets up the page's state and handlers once; gives the window's size in CSS pixels, or 0 x 0 when
// the page has no canvas.
EM_JS(void, canvas_open, (int* width, int* height, const char* click_line, const char* refused_line), {
    var canvas = document.getElementById("screen");
    if (!canvas || !canvas.getContext) {
        HEAP32[width >> 2] = 0;
        HEAP32[height >> 2] = 0;
        return;
    }
    var page = Module.page;
    if (!page) {
        page = Module.page = {
            canvas : canvas,
            context : null,
            image : null,
            events : [],
            running : false,
            locked : false,
            pointerX : 0,
            pointerY : 0,
            width : 0,
            height : 0,
            frames : 0,
            clickLine : UTF8ToString(click_line),
            refusedLine : UTF8ToString(refused_line)
        };
        var say = Module.sayLine;
        page.say = say;
        var push = function(kind, x, y, key, modifiers) {
            var last = page.events[page.events.length - 1];
            if (kind === 0 && last && last[0] === 0) {
                last[1] = x; // motion piled up since the last look merges into one
                last[2] = y;
                return;
            }
            page.events.push([ kind, x, y, key, modifiers ]);
        };
        page.push = push;
        // The lock is granted only to a request made inside the user's own click.
        document.addEventListener("click", function() {
            if (!page.running || page.locked) {
                return;
            }
            var request = canvas.requestPointerLock();
            if (request && request.catch) {
                request.catch(function() {
                    if (page.running && !page.locked) {
                        say(page.refusedLine);
                    }
                });
            }
        });
        document.addEventListener("pointerlockchange", function() {
            page.locked = document.pointerLockElement === canvas;
            if (page.running) {
                say(page.locked ? "" : page.clickLine);
            }
        });
        document.addEventListener("pointerlockerror", function() {
            if (page.running) {
                say(page.refusedLine);
            }
        });
        document.addEventListener("mousemove", function(event) {
            if (!page.running || !page.locked) {
                return;
            }
            var x = page.pointerX + (event.movementX | 0);
            var y = page.pointerY + (event.movementY | 0);
            page.pointerX = Math.max(0, Math.min(page.width - 1, x));
            page.pointerY = Math.max(0, Math.min(page.height - 1, y));
            push(0, page.pointerX, page.pointerY, 0, 0);
        });
        // Key codes of display.h: characters as themselves (letters lower case), control keys as
        // their codes, every other key with the scancode bit 0x40000000.
        var named = {
            Enter : 0x0D,
            Backspace : 0x08,
            Tab : 0x09,
            Delete : 0x7F,
            ArrowRight : 0x4000004F,
            ArrowLeft : 0x40000050,
            ArrowDown : 0x40000051,
            ArrowUp : 0x40000052,
            Control : 0x400000E0,
            Shift : 0x400000E1,
            Alt : 0x400000E2
        };
        var keyCode = function(event) {
            var key = event.key || "";
            var first = key.codePointAt(0);
            if (key.length === 1 || (key.length === 2 && first > 0xFFFF)) {
                return first >= 0x41 && first <= 0x5A ? first + 0x20 : first;
            }
            if (key === "Escape") {
                return -1; // the browser's own key
            }
            if (key === "Shift" && event.location === 2) {
                return 0x400000E5;
            }
            var match = /^F([0-9]+)$/.exec(key);
            if (match && match[1] >= 1 && match[1] <= 12) {
                return 0x40000039 + (match[1] | 0);
            }
            return named[key] !== undefined ? named[key] : 0x40000000;
        };
        var modifiers = function(event) {
            return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                   (event.getModifierState && event.getModifierState("CapsLock") ? 8 : 0) |
                   (event.getModifierState && event.getModifierState("NumLock") ? 16 : 0);
        };
        var onKey = function(kind) {
            return function(event) {
                var code = keyCode(event);
                if (page.running && code >= 0) {
                    push(kind, 0, 0, code, modifiers(event));
                }
            };
        };
        window.addEventListener("keydown", onKey(1));
        window.addEventListener("keyup", onKey(2));
    }
    HEAP32[width >> 2] = window.innerWidth | 0;
    HEAP32[height >> 2] = window.innerHeight | 0;
});

// Sizes the canvas to the screen (one canvas pixel per CSS pixel, shown unsmoothed), black, and
// starts taking input.
EM_JS(int, canvas_create_window, (int width, int height), {
    var page = Module.page;
    var canvas = page.canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    page.context = canvas.getContext("2d", {alpha : false});
    if (!page.context) {
        return 0;
    }
    page.context.imageSmoothingEnabled = false;
    page.context.fillStyle = "#000000";
    page.context.fillRect(0, 0, width, height);
    page.width = width;
    page.height = height;
    page.events = [];
    page.running = true;
    canvas.hidden = false;
    page.say(page.locked ? "" : page.clickLine);
    return 1;
});

// Stops taking input and lets the pointer go; the canvas keeps its last picture.
EM_JS(void, canvas_close, (), {
    var page = Module.page;
    if (!page) {
        return;
    }
    page.running = false;
    page.events = [];
    if (document.pointerLockElement === page.canvas && document.exitPointerLock) {
        document.exitPointerLock();
    }
});

EM_JS(void, canvas_show_cursor, (int visible), {
    Module.page.canvas.style.cursor = visible ? "default" : "none";
});

EM_JS(void, canvas_warp, (int x, int y), {
    var page = Module.page;
    page.pointerX = x;
    page.pointerY = y;
    page.push(0, x, y, 0, 0);
});

EM_JS(void, canvas_fill, (int x, int y, int width, int height, int red, int green, int blue), {
    var context = Module.page.context;
    context.fillStyle = "rgb(" + red + "," + green + "," + blue + ")";
    context.fillRect(x, y, width, height);
});

// Blue, green, red rows from the program's memory into the canvas, opaque.
EM_JS(void, canvas_copy, (int x, int y, int width, int height, const void* pixels, int stride), {
    var page = Module.page;
    if (!page.image || page.image.width !== width || page.image.height !== height) {
        page.image = page.context.createImageData(width, height);
    }
    var out = page.image.data;
    var at = 0;
    for (var row = 0; row < height; ++row) {
        var from = pixels + row * stride;
        for (var end = from + width * 3; from < end; from += 3) {
            out[at] = HEAPU8[from + 2];
            out[at + 1] = HEAPU8[from + 1];
            out[at + 2] = HEAPU8[from];
            out[at + 3] = 255;
            at += 4;
        }
    }
    page.context.putImageData(page.image, x, y);
    page.frames += 1;
    page.canvas.dataset.frames = page.frames;
    if (page.frames === 1) {
        page.canvas.dataset.firstFrameMs = Math.round(performance.now());
    }
});

// The oldest queued event into out (count ints); 0 when none is queued.
EM_JS(int, canvas_take_event, (int* out, int count), {
    var page = Module.page;
    if (!page || !page.running || page.events.length === 0) {
        return 0;
    }
    var event = page.events.shift();
    for (var i = 0; i < count; ++i) {
        HEAP32[(out >> 2) + i] = event[i];
    }
    return 1;
});

EM_JS(int, canvas_query, (char* text, int capacity), {
    var query = window.location.search || "";
    stringToUTF8(query, text, capacity);
    return lengthBytesUTF8(query);
});

EM_JS(void, canvas_say, (const char* line), {
    Module.sayLine(UTF8ToString(line));
});

// clang-format on

namespace {

bool take_event(DisplayEvent* event) {
    int fields[EVENT_FIELDS];
    if (!is_open || canvas_take_event(fields, EVENT_FIELDS) == 0) {
        return false;
    }
    event->kind = static_cast<DisplayEventKind>(fields[0]);
    event->x = fields[1];
    event->y = fields[2];
    event->key = static_cast<std::uint32_t>(fields[3]);
    event->modifiers = static_cast<std::uint32_t>(fields[4]);
    return true;
}

int open_width = 0;
int open_height = 0;

} // namespace

bool display_open(int* width, int* height) {
    if (!is_open) {
        canvas_define_say();
        canvas_open(&open_width, &open_height, CLICK_LINE, REFUSED_LINE);
        if (open_width <= 0 || open_height <= 0) {
            std::snprintf(error_text, sizeof error_text,
                          "the page has no canvas with the id \"screen\", or no room for one");
            return false;
        }
        is_open = true;
    }
    *width = open_width;
    *height = open_height;
    return true;
}

void display_close() {
    canvas_close();
    is_open = false;
}

bool display_create_window() {
    if (!is_open) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return false;
    }
    if (canvas_create_window(open_width, open_height) == 0) {
        std::snprintf(error_text, sizeof error_text, "the browser gives no 2-D canvas context");
        return false;
    }
    return true;
}

// The page's title is the page's own (index.html).
void display_set_title(const char*) {}

void display_destroy_window() {
    canvas_close();
}

void display_show_cursor(bool visible) {
    if (is_open) {
        canvas_show_cursor(visible ? 1 : 0);
    }
}

void display_warp_pointer(int x, int y) {
    if (is_open) {
        canvas_warp(x, y);
    }
}

void display_fill(int x, int y, int width, int height, std::uint32_t rgb) {
    if (is_open) {
        canvas_fill(x, y, width, height, static_cast<int>(rgb >> 16 & 0xFF),
                    static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
    }
}

void display_copy(int x, int y, int width, int height, const std::uint8_t* pixels,
                  std::intptr_t stride) {
    if (is_open) {
        canvas_copy(x, y, width, height, pixels, static_cast<int>(stride));
    }
}

bool display_poll(DisplayEvent* event) {
    return take_event(event);
}

bool display_wait(DisplayEvent* event) {
    if (!is_open) {
        std::snprintf(error_text, sizeof error_text, "the display is not open");
        return false;
    }
    while (!take_event(event)) {
        emscripten_sleep(WAIT_STEP_MS);
    }
    return true;
}

const char* display_error() {
    return error_text;
}

int page_address_query(char* text, int capacity) {
    if (capacity <= 0) {
        return 0;
    }
    text[0] = '\0';
    return canvas_query(text, capacity);
}

void page_say(const char* line) {
    canvas_define_say();
    canvas_say(line);
}
