// The canvas driver's page side (display_canvas.cpp says what the driver does): the functions
// the driver calls, linked into the program's JavaScript with --js-library. All state lives in
// Module.page; every number with a meaning (key codes, modifier bits, event kinds, scales) comes
// from the C++ side, which takes them from display.h.
//
// Sizes: the canvas holds exactly the window's device pixels and is laid out at the window's
// top-left corner, one canvas pixel on one device pixel, so the driver's whole-number
// enlargement reaches the screen unchanged at any device pixel ratio.

mergeInto(LibraryManager.library, {
    // Module.sayLine, the one writer of the page's line (hidden while its text is ""): the start-up
    // code speaks through it before the canvas opens, the page's handlers after.
    canvas_define_say: function() {
        if (!Module.sayLine) {
            Module.sayLine = function(text) {
                var line = document.getElementById("line");
                if (line) {
                    line.textContent = text;
                    line.hidden = text === "";
                }
            };
        }
    },

    canvas_say: function(line) {
        Module.sayLine(UTF8ToString(line));
    },

    canvas_query: function(text, capacity) {
        var query = window.location.search || "";
        stringToUTF8(query, text, capacity);
        return lengthBytesUTF8(query);
    },

    // Puts ?tick=N into the address in place (no reload, other parameters kept) and names the
    // world in the title.
    canvas_show_world: function(tick, to_address, title) {
        document.title = UTF8ToString(title);
        if (!to_address) {
            return;
        }
        var shown = tick >>> 0;
        var search = window.location.search.replace(/^\?/, "");
        search = (search === "" ? "" : search + "&") + "tick=" + shown;
        try {
            history.replaceState(history.state, "", window.location.pathname + "?" + search +
                                                        window.location.hash);
        } catch (error) {
            // An address the browser will not rewrite (a page opened from a file) keeps its own.
        }
    },

    // The window in device pixels, as the canvas must hold it: the window's CSS size times the
    // device pixel ratio, or what the browser measured for the canvas's box (ResizeObserver's
    // device-pixel box) when that is within a pixel of it, as the browser rounds the box.
    canvas_window_size: function(width, height) {
        var size = Module.page ? Module.page.windowSize() : [ 0, 0 ];
        HEAP32[width >> 2] = size[0];
        HEAP32[height >> 2] = size[1];
    },

    // One entry of the key table (display.h's codes by the browser's key names); name "" gives
    // the code of keys the table does not hold.
    canvas_define_key: function(name, code) {
        var page = Module.keys = Module.keys || {table : {}, other : 0};
        var key = UTF8ToString(name);
        if (key === "") {
            page.other = code >>> 0;
        } else {
            page.table[key] = code >>> 0;
        }
    },

    // The event kinds and modifier bits of display.h, and the lines the page shows.
    canvas_define_input: function(kinds, modifiers, lines) {
        Module.input = {
            motion : HEAP32[kinds >> 2],
            keyDown : HEAP32[(kinds >> 2) + 1],
            keyUp : HEAP32[(kinds >> 2) + 2],
            resize : HEAP32[(kinds >> 2) + 3],
            shift : HEAP32[modifiers >> 2],
            ctrl : HEAP32[(modifiers >> 2) + 1],
            alt : HEAP32[(modifiers >> 2) + 2],
            caps : HEAP32[(modifiers >> 2) + 3],
            num : HEAP32[(modifiers >> 2) + 4],
            clickLine : UTF8ToString(HEAP32[lines >> 2]),
            touchLine : UTF8ToString(HEAP32[(lines >> 2) + 1]),
            refusedLine : UTF8ToString(HEAP32[(lines >> 2) + 2])
        };
    },

    // Sets up the page's state and handlers once; 0 when the page has no canvas.
    canvas_open: function() {
        var canvas = document.getElementById("screen");
        if (!canvas || !canvas.getContext) {
            return 0;
        }
        if (Module.page) {
            return 1;
        }
        var input = Module.input;
        var page = Module.page = {
            canvas : canvas,
            context : null,
            image : null,
            events : [],
            running : false,
            locked : false,
            touch : (navigator.maxTouchPoints | 0) > 0 || "ontouchstart" in window,
            lastPointer : "mouse",
            finger : null,
            pointerX : 0, // device pixels from the program's screen's top-left corner
            pointerY : 0,
            scale : 1,
            screenWidth : 0,
            screenHeight : 0,
            originX : 0,
            originY : 0,
            measured : null, // the canvas box in device pixels, as last observed
            pixels : null,   // the canvas's next picture, one 32-bit RGBA word a device pixel
            dirty : null,    // [left, top, right, bottom] of what changed since it was shown
            frames : 0
        };
        page.little = new Uint8Array(new Uint32Array([ 1 ]).buffer)[0] === 1;
        // One opaque pixel as the canvas's 32-bit word (its bytes red, green, blue, alpha).
        page.word = function(red, green, blue) {
            return page.little ? (0xFF000000 | blue << 16 | green << 8 | red) >>> 0
                               : (red << 24 | green << 16 | blue << 8 | 0xFF) >>> 0;
        };
        // A rectangle of the program's screen as device pixels [left, top, right, bottom] inside
        // the canvas, marked as changed; null when none of it is on the canvas.
        page.clip = function(x, y, width, height) {
            var scale = page.scale;
            var left = Math.max(0, page.originX + x * scale);
            var top = Math.max(0, page.originY + y * scale);
            var right = Math.min(canvas.width, page.originX + (x + width) * scale);
            var bottom = Math.min(canvas.height, page.originY + (y + height) * scale);
            if (left >= right || top >= bottom) {
                return null;
            }
            var dirty = page.dirty || [ left, top, right, bottom ];
            page.dirty = [
                Math.min(dirty[0], left), Math.min(dirty[1], top), Math.max(dirty[2], right),
                Math.max(dirty[3], bottom)
            ];
            return [ left, top, right, bottom ];
        };
        page.windowSize = function() {
            var ratio = window.devicePixelRatio || 1;
            var size = [ Math.round(innerWidth * ratio), Math.round(innerHeight * ratio) ];
            var measured = page.measured;
            if (measured && Math.abs(measured[0] - size[0]) <= 1 &&
                Math.abs(measured[1] - size[1]) <= 1) {
                return measured;
            }
            return size;
        };
        var say = Module.sayLine;
        page.say = say;
        page.idleLine = function() {
            return page.touch ? input.touchLine : page.locked ? "" : input.clickLine;
        };
        var push = function(kind, x, y, key, modifiers) {
            var last = page.events[page.events.length - 1];
            if (kind === input.motion && last && last[0] === input.motion) {
                last[1] = x; // motion piled up since the last look merges into one
                last[2] = y;
                return;
            }
            page.events.push([ kind, x, y, key, modifiers ]);
        };
        page.push = push;
        // Moves the virtual pointer by a step in device pixels, kept on the program's screen as a
        // real pointer is.
        var moveBy = function(dx, dy) {
            var limitX = page.screenWidth * page.scale - 1;
            var limitY = page.screenHeight * page.scale - 1;
            page.pointerX = Math.max(0, Math.min(limitX, page.pointerX + dx));
            page.pointerY = Math.max(0, Math.min(limitY, page.pointerY + dy));
            push(input.motion, Math.floor(page.pointerX), Math.floor(page.pointerY), 0, 0);
        };
        document.addEventListener("pointerdown", function(event) {
            page.lastPointer = event.pointerType || "mouse";
            if (page.lastPointer === "touch" && !page.touch) {
                page.touch = true;
                if (page.running) {
                    say(page.idleLine());
                }
            }
        });
        // The lock is granted only to a request made inside the user's own click; a finger asks
        // for none.
        document.addEventListener("click", function(event) {
            if (!page.running || page.locked || page.lastPointer === "touch" ||
                event.target.closest("button")) {
                return;
            }
            var request = canvas.requestPointerLock();
            if (request && request.catch) {
                request.catch(function() {
                    if (page.running && !page.locked) {
                        say(input.refusedLine);
                    }
                });
            }
        });
        document.addEventListener("pointerlockchange", function() {
            page.locked = document.pointerLockElement === canvas;
            if (page.running) {
                say(page.locked ? "" : page.idleLine());
            }
        });
        document.addEventListener("pointerlockerror", function() {
            if (page.running) {
                say(input.refusedLine);
            }
        });
        document.addEventListener("mousemove", function(event) {
            if (!page.running || !page.locked) {
                return;
            }
            var ratio = window.devicePixelRatio || 1;
            moveBy((event.movementX || 0) * ratio, (event.movementY || 0) * ratio);
        });
        // A finger steers by its movement since the last touch event, one move per event.
        var fingerOf = function(event) {
            for (var at = 0; at < event.changedTouches.length; ++at) {
                if (page.finger && event.changedTouches[at].identifier === page.finger.id) {
                    return event.changedTouches[at];
                }
            }
            return null;
        };
        document.addEventListener("touchstart", function(event) {
            if (event.target.closest("button")) {
                return;
            }
            event.preventDefault(); // no scrolling, zooming or mouse events made from the touch
            if (!page.finger && event.changedTouches.length > 0) {
                var touch = event.changedTouches[0];
                page.finger = {id : touch.identifier, x : touch.clientX, y : touch.clientY};
            }
        }, {passive : false});
        document.addEventListener("touchmove", function(event) {
            event.preventDefault();
            var touch = fingerOf(event);
            if (!touch) {
                return;
            }
            var ratio = window.devicePixelRatio || 1;
            var dx = (touch.clientX - page.finger.x) * ratio;
            var dy = (touch.clientY - page.finger.y) * ratio;
            page.finger.x = touch.clientX;
            page.finger.y = touch.clientY;
            if (page.running) {
                if (page.say && page.touch) {
                    say("");
                }
                moveBy(dx, dy);
            }
        }, {passive : false});
        var fingerUp = function(event) {
            if (fingerOf(event)) {
                page.finger = null;
            }
        };
        document.addEventListener("touchend", fingerUp);
        document.addEventListener("touchcancel", fingerUp);
        var keyCode = function(event) {
            var key = event.key || "";
            var first = key.codePointAt(0);
            if (key.length === 1 || (key.length === 2 && first > 0xFFFF)) {
                return first >= 0x41 && first <= 0x5A ? first + 0x20 : first; // letters lower case
            }
            var table = Module.keys.table;
            var sided = key + (event.location === 2 ? ":right" : "");
            var code = table[sided] !== undefined ? table[sided] : table[key];
            return code !== undefined ? code : Module.keys.other;
        };
        var modifiers = function(event) {
            var state = function(name) {
                return event.getModifierState && event.getModifierState(name);
            };
            return (event.shiftKey ? input.shift : 0) | (event.ctrlKey ? input.ctrl : 0) |
                   (event.altKey ? input.alt : 0) | (state("CapsLock") ? input.caps : 0) |
                   (state("NumLock") ? input.num : 0);
        };
        var onKey = function(kind) {
            return function(event) {
                // Escape stays the browser's: it lets the pointer go or leaves fullscreen.
                if (page.running && event.key !== "Escape") {
                    push(kind, 0, 0, keyCode(event), modifiers(event));
                }
            };
        };
        window.addEventListener("keydown", onKey(input.keyDown));
        window.addEventListener("keyup", onKey(input.keyUp));
        // A resize, a zoom, fullscreen or a turned phone: the driver lays the screen out anew.
        var changed = function() {
            if (page.running) {
                var last = page.events[page.events.length - 1];
                if (!(last && last[0] === input.resize)) {
                    page.events.push([ input.resize, 0, 0, 0, 0 ]);
                }
            }
        };
        window.addEventListener("resize", changed);
        if (typeof ResizeObserver === "function") {
            var observer = new ResizeObserver(function(entries) {
                var box = entries[entries.length - 1].devicePixelContentBoxSize;
                if (!box || !box[0]) {
                    return;
                }
                page.measured = [ box[0].inlineSize | 0, box[0].blockSize | 0 ];
                var size = page.windowSize();
                if (size[0] !== canvas.width || size[1] !== canvas.height) {
                    changed();
                }
            });
            try {
                observer.observe(canvas, {box : "device-pixel-content-box"});
            } catch (error) {
                // A browser without the device-pixel box keeps to the window's size.
            }
        }
        document.addEventListener("fullscreenchange", changed);
        document.addEventListener("webkitfullscreenchange", changed);
        // Fullscreen from the button on the black around the view, or a double-click.
        var fullscreen = function() {
            var root = document.documentElement;
            var inside = document.fullscreenElement || document.webkitFullscreenElement;
            if (inside) {
                (document.exitFullscreen || document.webkitExitFullscreen).call(document);
                return;
            }
            var enter = root.requestFullscreen || root.webkitRequestFullscreen;
            if (enter) {
                var request = enter.call(root);
                if (request && request.catch) {
                    request.catch(function() {});
                }
            }
        };
        var button = document.getElementById("fullscreen");
        if (button) {
            button.addEventListener("click", function(event) {
                event.stopPropagation();
                fullscreen();
            });
        }
        // The double-click's first click has asked for the lock already; some browsers refuse
        // fullscreen to a locked page, so the lock goes first (the next click takes it again).
        document.addEventListener("dblclick", function(event) {
            if (page.running && !event.target.closest("button")) {
                if (document.pointerLockElement && document.exitPointerLock) {
                    document.exitPointerLock();
                }
                fullscreen();
            }
        });
        return 1;
    },

    // Sizes the canvas to the window's device pixels, black, and places the program's screen
    // (screen_width x screen_height at scale, top-left corner at origin_x, origin_y device
    // pixels); the pointer stays on the same screen pixel. 0 when there is no 2-D context.
    canvas_lay_out: function(device_width, device_height, scale, screen_width, screen_height,
                             origin_x, origin_y) {
        var page = Module.page;
        var canvas = page.canvas;
        canvas.width = device_width;
        canvas.height = device_height;
        page.context = canvas.getContext("2d", {alpha : false});
        if (!page.context) {
            return 0;
        }
        page.image = page.context.createImageData(device_width, device_height);
        page.pixels = new Uint32Array(page.image.data.buffer);
        page.pixels.fill(page.little ? 0xFF000000 : 0x000000FF);
        page.context.putImageData(page.image, 0, 0);
        page.dirty = null;
        page.pointerX = Math.floor(page.pointerX / page.scale) * scale;
        page.pointerY = Math.floor(page.pointerY / page.scale) * scale;
        page.scale = scale;
        page.screenWidth = screen_width;
        page.screenHeight = screen_height;
        page.originX = origin_x;
        page.originY = origin_y;
        canvas.dataset.scale = scale;
        return 1;
    },

    // Starts taking input: the canvas shows, the line says how to steer.
    canvas_start: function() {
        var page = Module.page;
        page.events = [];
        page.running = true;
        page.canvas.hidden = false;
        var button = document.getElementById("fullscreen");
        if (button && (document.documentElement.requestFullscreen ||
                       document.documentElement.webkitRequestFullscreen)) {
            button.hidden = false;
        }
        page.say(page.idleLine());
    },

    // Stops taking input and lets the pointer go; the canvas keeps its last picture.
    canvas_close: function() {
        var page = Module.page;
        if (!page) {
            return;
        }
        page.running = false;
        page.events = [];
        page.finger = null;
        if (document.pointerLockElement === page.canvas && document.exitPointerLock) {
            document.exitPointerLock();
        }
    },

    canvas_show_cursor: function(visible) {
        Module.page.canvas.style.cursor = visible ? "default" : "none";
    },

    // Puts the virtual pointer on screen pixel (x, y) and reports it there. The travel inside a
    // screen pixel stays, so that movements smaller than a screen pixel add up as they would
    // without the warps.
    canvas_warp: function(x, y) {
        var page = Module.page;
        var scale = page.scale;
        page.pointerX = x * scale + (page.pointerX - Math.floor(page.pointerX / scale) * scale);
        page.pointerY = y * scale + (page.pointerY - Math.floor(page.pointerY / scale) * scale);
        page.push(Module.input.motion, Math.floor(page.pointerX), Math.floor(page.pointerY), 0, 0);
    },

    // A rectangle of the program's screen (screen pixels) in 0xRRGGBB, enlarged, into the next
    // picture.
    canvas_fill: function(x, y, width, height, rgb) {
        var page = Module.page;
        var area = page.clip(x, y, width, height);
        if (!area) {
            return;
        }
        var word = page.word(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
        var across = page.canvas.width;
        for (var row = area[1]; row < area[3]; ++row) {
            page.pixels.fill(word, row * across + area[0], row * across + area[2]);
        }
    },

    // Blue, green, red rows of the program's screen (screen pixels) into the next picture, each
    // pixel a scale x scale block, opaque.
    canvas_copy: function(x, y, width, height, pixels, stride) {
        var page = Module.page;
        var scale = page.scale;
        var area = page.clip(x, y, width, height);
        if (!area) {
            return;
        }
        var out = page.pixels;
        var across = page.canvas.width;
        var left = page.originX + x * scale;
        var top = page.originY + y * scale;
        for (var deviceY = area[1]; deviceY < area[3]; ++deviceY) {
            var at = deviceY * across + area[0];
            if ((deviceY - top) % scale !== 0 && deviceY !== area[1]) {
                // The same source row as the device row above.
                out.copyWithin(at, at - across, at - across + area[2] - area[0]);
                continue;
            }
            var from = pixels + Math.floor((deviceY - top) / scale) * stride;
            for (var deviceX = area[0]; deviceX < area[2]; ++deviceX, ++at) {
                var source = from + Math.floor((deviceX - left) / scale) * 3;
                out[at] = page.word(HEAPU8[source + 2], HEAPU8[source + 1], HEAPU8[source]);
            }
        }
    },

    // Shows what changed since the last picture, in one step: the program has drawn all it will
    // before it waits for input, so a frame is shown once however many calls made it.
    canvas_present: function() {
        var page = Module.page;
        var dirty = page && page.dirty;
        if (!dirty || !page.context) {
            return;
        }
        page.context.putImageData(page.image, 0, 0, dirty[0], dirty[1], dirty[2] - dirty[0],
                                  dirty[3] - dirty[1]);
        page.dirty = null;
        page.frames += 1;
        page.canvas.dataset.frames = page.frames;
        if (page.frames === 1) {
            page.canvas.dataset.firstFrameMs = Math.round(performance.now());
        }
    },

    // The oldest queued event into out (count ints); 0 when none is queued.
    canvas_take_event: function(out, count) {
        var page = Module.page;
        if (!page || !page.running || page.events.length === 0) {
            return 0;
        }
        var event = page.events.shift();
        for (var at = 0; at < count; ++at) {
            HEAP32[(out >> 2) + at] = event[at];
        }
        return 1;
    }
});
