// The canvas driver's page side (display_canvas.cpp says what the driver does): the functions the
// driver calls, linked into the program's JavaScript with --js-library, over the state and the
// handlers of CanvasDriver. Every number with a meaning (key codes, modifier bits, event kinds)
// comes from the C++ side, which takes them from display.h.
//
// The canvas holds exactly the window's device pixels and is laid out at the window's top-left
// corner, one canvas pixel on one device pixel: every pixel the layer hands over reaches the
// screen unchanged at any device pixel ratio. The page's one line is written through
// Module.sayLine, the page's own writer (index.html), when the page gives one.

var CanvasDriverLibrary = {
    $CanvasDriver: {
        page: null,                      // the page's state, once canvas_open has run
        keys: {table: {}, other: 0},     // display.h's key codes by the browser's key names
        input: null,                     // display.h's numbers and the driver's lines

        // The page's state: the canvas and its next picture, the queued events, the pointer's
        // capture and the fractions of its movement not yet reported.
        makePage: function(canvas) {
            return {
                canvas: canvas,
                context: null,
                image: null,
                pixels: null, // the canvas's next picture, one 32-bit RGBA word a device pixel
                width: 0,     // its size in device pixels
                height: 0,
                dirty: null,  // [left, top, right, bottom] of what changed since it was shown
                frames: 0,
                events: [],
                running: false,
                locked: false,
                touch: (navigator.maxTouchPoints | 0) > 0 || "ontouchstart" in window,
                lastPointer: "mouse",
                pointer: CanvasDriver.makePointer(),
                wake: null, // the waiting program's wake-up, while it waits for an event
                measured: null, // the canvas box in device pixels, as last observed
                little: new Uint8Array(new Uint32Array([1]).buffer)[0] === 1
            };
        },

        // The pointer's movements as device pixels, for the driver and for a page that steers
        // without it (the explainer, through Module.canvasPointer).
        //
        // Every engine gives a mouse's movementX in the units of its screenX: CSS pixels in
        // Firefox (so they shrink with the page zoom), the screen's own pixels before the page
        // zoom in Chromium and WebKit. Those units per CSS pixel are measured on the mouse's free
        // moves (screenX against clientX, which is always CSS pixels), 1 until a free move has
        // measured them, and kept while the pointer is captured (screenX and clientX stand still
        // then, and nothing a page sees tells a zoom from a change of screen: a zoom made while
        // the pointer is captured is measured at the next free move). Device pixels per CSS pixel
        // are devicePixelRatio. A finger's movement is measured in clientX, CSS pixels.
        // Fractions of a device pixel are carried on.
        makePointer: function() {
            return {
                anchor: null,       // [screenX, screenY, clientX, clientY] of a free move
                screenPerCss: 1,    // the mouse's movement units per CSS pixel, as last measured
                carryX: 0,          // fractions of a device pixel of movement, 0 <= carry < 1
                carryY: 0,
                finger: null        // {id, x, y}: the steering finger, CSS pixels
            };
        },

        // A free move of the mouse (not captured): measures its units when it went far enough.
        pointerFree: function(pointer, event) {
            var now = [event.screenX, event.screenY, event.clientX, event.clientY];
            var anchor = pointer.anchor;
            pointer.anchor = anchor || now;
            if (!anchor) {
                return;
            }
            var across = Math.abs(now[2] - anchor[2]) >= Math.abs(now[3] - anchor[3]) ? 0 : 1;
            var css = now[2 + across] - anchor[2 + across];
            if (Math.abs(css) < 16) {
                return; // too short to measure well; measured from the anchor later
            }
            var units = (now[across] - anchor[across]) / css;
            if (units > 0.1 && units < 10) {
                pointer.screenPerCss = Math.abs(units - 1) < 1e-3 ? 1 : units;
            }
            pointer.anchor = now;
        },

        // Device pixels per unit of a mouse's movement. Where the units are not CSS pixels the
        // factor is the screen's own scale, which the measurement gives to within a hair: taken
        // to the nearest 1/64 when that near, as a screen's scale is.
        pointerFactor: function(pointer) {
            var factor = (window.devicePixelRatio || 1) / pointer.screenPerCss;
            if (pointer.screenPerCss !== 1) {
                var near = Math.round(factor * 64) / 64;
                factor = Math.abs(factor - near) < 2e-3 ? near : factor;
            }
            return factor;
        },

        // A movement of (dx, dy) device pixels, fractions and all: the whole pixels now, the
        // fractions carried to the next. Within a millionth of a whole pixel is that pixel: the
        // browser's ratios are rounded (Firefox's 110% is 1.0909090909090908, and 55 of its CSS
        // pixels make 59.999999999999993 device pixels).
        pointerWhole: function(pointer, dx, dy) {
            var x = pointer.carryX + dx;
            var y = pointer.carryY + dy;
            var wholeX = Math.floor(x + 1e-6);
            var wholeY = Math.floor(y + 1e-6);
            pointer.carryX = x - wholeX;
            pointer.carryY = y - wholeY;
            return [wholeX, wholeY];
        },

        // The captured mouse's movement in whole device pixels.
        pointerCaptured: function(pointer, event) {
            var factor = CanvasDriver.pointerFactor(pointer);
            return CanvasDriver.pointerWhole(pointer, (event.movementX || 0) * factor,
                                             (event.movementY || 0) * factor);
        },

        // The steering finger's touch among a touch event's changed ones, or null.
        fingerOf: function(pointer, event) {
            for (var at = 0; at < event.changedTouches.length; ++at) {
                if (pointer.finger && event.changedTouches[at].identifier === pointer.finger.id) {
                    return event.changedTouches[at];
                }
            }
            return null;
        },

        // A touch began: its first finger steers, unless one already does.
        fingerDown: function(pointer, event) {
            if (!pointer.finger && event.changedTouches.length > 0) {
                var touch = event.changedTouches[0];
                pointer.finger = {id: touch.identifier, x: touch.clientX, y: touch.clientY};
            }
        },

        // The steering finger's movement since the last touch event in whole device pixels, or
        // null when it did not move.
        fingerMoved: function(pointer, event) {
            var touch = CanvasDriver.fingerOf(pointer, event);
            if (!touch) {
                return null;
            }
            var ratio = window.devicePixelRatio || 1;
            var dx = (touch.clientX - pointer.finger.x) * ratio;
            var dy = (touch.clientY - pointer.finger.y) * ratio;
            pointer.finger.x = touch.clientX;
            pointer.finger.y = touch.clientY;
            return CanvasDriver.pointerWhole(pointer, dx, dy);
        },

        fingerUp: function(pointer, event) {
            if (CanvasDriver.fingerOf(pointer, event)) {
                pointer.finger = null;
            }
        },

        // Queues an event and wakes the program if it waits for one (after the handler that
        // queued it, with nothing of the program's on the stack).
        queue: function(page, event) {
            page.events.push(event);
            var wake = page.wake;
            if (wake) {
                page.wake = null;
                Promise.resolve().then(function() {
                    wake();
                });
            }
        },

        say: function(text) {
            if (Module.sayLine) {
                Module.sayLine(text);
            }
        },

        // What the line says while the program runs and nothing else is to be said.
        idleLine: function(page) {
            var input = CanvasDriver.input;
            return page.touch ? input.touchLine : page.locked ? "" : input.clickLine;
        },

        // The window in device pixels, as the canvas must hold it: the window's CSS size times the
        // device pixel ratio, or what the browser measured for the canvas's box (ResizeObserver's
        // device-pixel box) when that is within a pixel of it, as the browser rounds the box.
        windowSize: function(page) {
            var ratio = window.devicePixelRatio || 1;
            var size = [Math.round(innerWidth * ratio), Math.round(innerHeight * ratio)];
            var measured = page.measured;
            if (measured && Math.abs(measured[0] - size[0]) <= 1 &&
                Math.abs(measured[1] - size[1]) <= 1) {
                return measured;
            }
            return size;
        },

        // A movement of whole device pixels, queued unless it is none.
        moveBy: function(page, whole) {
            if (whole && (whole[0] !== 0 || whole[1] !== 0)) {
                CanvasDriver.queue(page, [CanvasDriver.input.movement, whole[0], whole[1], 0, 0]);
            }
        },

        // The window may have changed: one mark in the queue, however many the browser sends.
        windowChanged: function(page) {
            if (page.running) {
                var last = page.events[page.events.length - 1];
                if (!(last && last[0] === CanvasDriver.input.windowChanged)) {
                    CanvasDriver.queue(page, [CanvasDriver.input.windowChanged, 0, 0, 0, 0]);
                }
            }
        },

        // A click captures the pointer (granted only to a request made inside the user's own
        // click; a finger asks for none); the line follows the capture.
        listenToPointerLock: function(page) {
            var input = CanvasDriver.input;
            var canvas = page.canvas;
            document.addEventListener("pointerdown", function(event) {
                page.lastPointer = event.pointerType || "mouse";
                if (page.lastPointer === "touch" && !page.touch) {
                    page.touch = true;
                    if (page.running) {
                        CanvasDriver.say(CanvasDriver.idleLine(page));
                    }
                }
            });
            document.addEventListener("click", function(event) {
                if (!page.running || page.locked || page.lastPointer === "touch" ||
                    (event.target.closest && event.target.closest(CanvasDriver.CONTROLS))) {
                    return;
                }
                var request = canvas.requestPointerLock();
                if (request && request.catch) {
                    request.catch(function() {
                        if (page.running && !page.locked) {
                            CanvasDriver.say(input.refusedLine);
                        }
                    });
                }
            });
            document.addEventListener("pointerlockchange", function() {
                page.locked = document.pointerLockElement === canvas;
                if (page.running) {
                    CanvasDriver.say(page.locked ? "" : CanvasDriver.idleLine(page));
                }
            });
            document.addEventListener("pointerlockerror", function() {
                if (page.running) {
                    CanvasDriver.say(input.refusedLine);
                }
            });
            document.addEventListener("pointermove", function(event) {
                if (event.pointerType === "mouse" && !page.locked) {
                    CanvasDriver.pointerFree(page.pointer, event);
                }
            });
            document.addEventListener("mousemove", function(event) {
                if (!page.running || !page.locked) {
                    return;
                }
                CanvasDriver.moveBy(page, CanvasDriver.pointerCaptured(page.pointer, event));
            });
        },

        // A finger steers by its movement since the last touch event, one movement per event. A
        // touch on a link, a button or a form's control is theirs.
        listenToTouch: function(page) {
            document.addEventListener("touchstart", function(event) {
                if (event.target.closest && event.target.closest(CanvasDriver.CONTROLS)) {
                    return;
                }
                event.preventDefault(); // no scrolling, zooming or mouse events made from it
                CanvasDriver.fingerDown(page.pointer, event);
            }, {passive: false});
            document.addEventListener("touchmove", function(event) {
                if (!page.pointer.finger) {
                    return;
                }
                event.preventDefault();
                var whole = CanvasDriver.fingerMoved(page.pointer, event);
                if (whole && page.running) {
                    if (page.touch) {
                        CanvasDriver.say("");
                    }
                    CanvasDriver.moveBy(page, whole);
                }
            }, {passive: false});
            var fingerUp = function(event) {
                CanvasDriver.fingerUp(page.pointer, event);
            };
            document.addEventListener("touchend", fingerUp);
            document.addEventListener("touchcancel", fingerUp);
        },

        // What a touch or a click on the page leaves to the page: its links and controls.
        CONTROLS: "a, button, input, label, select, textarea",

        // A key's code as display.h has it.
        keyCode: function(event) {
            var key = event.key || "";
            var first = key.codePointAt(0);
            if (key.length === 1 || (key.length === 2 && first > 0xFFFF)) {
                return first >= 0x41 && first <= 0x5A ? first + 0x20 : first; // letters lower case
            }
            var table = CanvasDriver.keys.table;
            var sided = key + (event.location === 2 ? ":right" : "");
            var code = table[sided] !== undefined ? table[sided] : table[key];
            return code !== undefined ? code : CanvasDriver.keys.other;
        },

        modifiers: function(event) {
            var input = CanvasDriver.input;
            var state = function(name) {
                return event.getModifierState && event.getModifierState(name);
            };
            return (event.shiftKey ? input.shift : 0) | (event.ctrlKey ? input.ctrl : 0) |
                   (event.altKey ? input.alt : 0) | (state("CapsLock") ? input.caps : 0) |
                   (state("NumLock") ? input.num : 0);
        },

        listenToKeys: function(page) {
            var onKey = function(kind) {
                return function(event) {
                    // Escape stays the browser's: it lets the pointer go or leaves fullscreen.
                    if (page.running && event.key !== "Escape") {
                        CanvasDriver.queue(page, [kind, 0, 0, CanvasDriver.keyCode(event),
                                                  CanvasDriver.modifiers(event)]);
                    }
                };
            };
            window.addEventListener("keydown", onKey(CanvasDriver.input.keyDown));
            window.addEventListener("keyup", onKey(CanvasDriver.input.keyUp));
        },

        // A resize, a zoom, fullscreen or a turned phone: the driver measures the window again.
        listenToWindowChanges: function(page) {
            var changed = function() {
                CanvasDriver.windowChanged(page);
            };
            window.addEventListener("resize", changed);
            if (typeof ResizeObserver === "function") {
                var observer = new ResizeObserver(function(entries) {
                    var box = entries[entries.length - 1].devicePixelContentBoxSize;
                    if (!box || !box[0]) {
                        return;
                    }
                    page.measured = [box[0].inlineSize | 0, box[0].blockSize | 0];
                    var size = CanvasDriver.windowSize(page);
                    if (size[0] !== page.width || size[1] !== page.height) {
                        changed();
                    }
                });
                try {
                    observer.observe(page.canvas, {box: "device-pixel-content-box"});
                } catch (error) {
                    // A browser without the device-pixel box keeps to the window's size.
                }
            }
            document.addEventListener("fullscreenchange", changed);
            document.addEventListener("webkitfullscreenchange", changed);
        },

        // Fullscreen from the button on the black around the view, or a double-click.
        listenToFullscreen: function(page) {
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
                if (page.running && !(event.target.closest &&
                                      event.target.closest(CanvasDriver.CONTROLS))) {
                    if (document.pointerLockElement && document.exitPointerLock) {
                        document.exitPointerLock();
                    }
                    fullscreen();
                }
            });
        },

        // Whether the count bytes of the program's memory at one and other are the same; by
        // 32-bit words when both are aligned and count is a multiple of 4.
        sameRows: function(words, one, other, count) {
            if (words) {
                var heap = HEAPU32;
                for (var a = one >> 2, b = other >> 2, end = a + (count >> 2); a < end; ++a, ++b) {
                    if (heap[a] !== heap[b]) {
                        return false;
                    }
                }
                return true;
            }
            for (var at = 0; at < count; ++at) {
                if (HEAPU8[one + at] !== HEAPU8[other + at]) {
                    return false;
                }
            }
            return true;
        },

        // The rectangle's device pixels marked as changed since the picture was last shown.
        markDirty: function(page, x, y, width, height) {
            var dirty = page.dirty || [x, y, x + width, y + height];
            page.dirty = [Math.min(dirty[0], x), Math.min(dirty[1], y),
                          Math.max(dirty[2], x + width), Math.max(dirty[3], y + height)];
        }
    },

    // One entry of the key table; name "" gives the code of keys the table does not hold.
    canvas_define_key: function(name, code) {
        var key = UTF8ToString(name);
        if (key === "") {
            CanvasDriver.keys.other = code >>> 0;
        } else {
            CanvasDriver.keys.table[key] = code >>> 0;
        }
    },

    // The event kinds (movement, key down, key up, the page's own "the window changed") and
    // modifier bits of display.h, and the lines the driver shows.
    canvas_define_input: function(kinds, modifiers, lines) {
        CanvasDriver.input = {
            movement: HEAP32[kinds >> 2],
            keyDown: HEAP32[(kinds >> 2) + 1],
            keyUp: HEAP32[(kinds >> 2) + 2],
            windowChanged: HEAP32[(kinds >> 2) + 3],
            shift: HEAP32[modifiers >> 2],
            ctrl: HEAP32[(modifiers >> 2) + 1],
            alt: HEAP32[(modifiers >> 2) + 2],
            caps: HEAP32[(modifiers >> 2) + 3],
            num: HEAP32[(modifiers >> 2) + 4],
            clickLine: UTF8ToString(HEAP32[lines >> 2]),
            touchLine: UTF8ToString(HEAP32[(lines >> 2) + 1]),
            refusedLine: UTF8ToString(HEAP32[(lines >> 2) + 2])
        };
    },

    // Sets up the page's state and handlers once; 0 when the page has no canvas.
    canvas_open: function() {
        var canvas = document.getElementById("screen");
        if (!canvas || !canvas.getContext) {
            return 0;
        }
        if (CanvasDriver.page) {
            return 1;
        }
        var page = CanvasDriver.page = CanvasDriver.makePage(canvas);
        CanvasDriver.listenToPointerLock(page);
        CanvasDriver.listenToTouch(page);
        CanvasDriver.listenToKeys(page);
        CanvasDriver.listenToWindowChanges(page);
        CanvasDriver.listenToFullscreen(page);
        return 1;
    },

    // The window's size in device pixels (CanvasDriver.windowSize).
    canvas_window_size: function(width, height) {
        var page = CanvasDriver.page;
        var size = page ? CanvasDriver.windowSize(page) : [0, 0];
        HEAP32[width >> 2] = size[0];
        HEAP32[height >> 2] = size[1];
    },

    // Makes the canvas width x height device pixels, black; 0, with the canvas as it was, when the
    // page gives no 2-D context.
    canvas_resize: function(width, height) {
        var page = CanvasDriver.page;
        var context = page.canvas.getContext("2d", {alpha: false});
        if (!context) {
            return 0;
        }
        page.canvas.width = width;
        page.canvas.height = height;
        page.context = context;
        page.width = width;
        page.height = height;
        page.image = context.createImageData(width, height);
        page.pixels = new Uint32Array(page.image.data.buffer);
        page.pixels.fill(page.little ? 0xFF000000 : 0x000000FF);
        context.putImageData(page.image, 0, 0);
        page.dirty = null;
        return 1;
    },

    // Starts taking input: the canvas shows, the line says how to steer.
    canvas_start: function() {
        var page = CanvasDriver.page;
        page.events = [];
        page.pointer.carryX = 0;
        page.pointer.carryY = 0;
        page.running = true;
        page.canvas.hidden = false;
        var button = document.getElementById("fullscreen");
        if (button && (document.documentElement.requestFullscreen ||
                       document.documentElement.webkitRequestFullscreen)) {
            button.hidden = false;
        }
        CanvasDriver.say(CanvasDriver.idleLine(page));
    },

    // Stops taking input and lets the pointer go; the canvas keeps its last picture.
    canvas_close: function() {
        var page = CanvasDriver.page;
        if (!page) {
            return;
        }
        page.running = false;
        page.events = [];
        page.pointer.finger = null;
        if (document.pointerLockElement === page.canvas && document.exitPointerLock) {
            document.exitPointerLock();
        }
    },

    canvas_show_cursor: function(visible) {
        CanvasDriver.page.canvas.style.cursor = visible ? "default" : "none";
    },

    // A rectangle of device pixels in 0xRRGGBB into the next picture.
    canvas_fill: function(x, y, width, height, rgb) {
        var page = CanvasDriver.page;
        var red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
        var word = page.little ? (0xFF000000 | blue << 16 | green << 8 | red) >>> 0
                               : (red << 24 | green << 16 | blue << 8 | 0xFF) >>> 0;
        for (var row = y; row < y + height; ++row) {
            page.pixels.fill(word, row * page.width + x, row * page.width + x + width);
        }
        CanvasDriver.markDirty(page, x, y, width, height);
    },

    // Blue, green, red rows (stride bytes apart) into a rectangle of the next picture, one source
    // pixel a device pixel, opaque. A row the same as the one above it (as in an enlarged picture)
    // is copied from the picture's row above, not converted again.
    canvas_copy: function(x, y, width, height, pixels, stride) {
        var page = CanvasDriver.page;
        var out = page.pixels;
        var bytes = HEAPU8;
        var rowBytes = width * 3;
        var words = (pixels & 3) === 0 && (stride & 3) === 0 && (rowBytes & 3) === 0;
        for (var row = 0; row < height; ++row) {
            var from = pixels + row * stride;
            var at = (y + row) * page.width + x;
            if (row > 0 && CanvasDriver.sameRows(words, from, from - stride, rowBytes)) {
                out.copyWithin(at, at - page.width, at - page.width + width);
                continue;
            }
            var end = at + width;
            if (page.little) {
                for (; at < end; ++at, from += 3) {
                    out[at] = 0xFF000000 | bytes[from] << 16 | bytes[from + 1] << 8 |
                              bytes[from + 2];
                }
            } else {
                for (; at < end; ++at, from += 3) {
                    out[at] = bytes[from + 2] << 24 | bytes[from + 1] << 16 | bytes[from] << 8 |
                              0xFF;
                }
            }
        }
        CanvasDriver.markDirty(page, x, y, width, height);
    },

    // Shows what changed since the last picture, in one step: the program has drawn all it will
    // before it waits for input, so a frame is shown once however many calls made it.
    canvas_present: function() {
        var page = CanvasDriver.page;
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

    // Returns once an event is queued: at once when one is, else when the page's handlers queue
    // one, or when timeout_ms (-1: none) has passed. The program sleeps through Asyncify
    // meanwhile, and no timer runs unless the wait is limited.
    canvas_wait_event: function(timeout_ms) {
        Asyncify.handleSleep(function(wakeUp) {
            var page = CanvasDriver.page;
            if (!page || (page.running && page.events.length > 0)) {
                wakeUp();
                return;
            }
            // A limited wait is ended by its timer or by an event, whichever comes first; the
            // other is then cleared, so the program is woken once.
            var timer = null;
            page.wake = function() {
                if (timer !== null) {
                    clearTimeout(timer);
                }
                wakeUp();
            };
            if (timeout_ms >= 0) {
                timer = setTimeout(function() {
                    timer = null;
                    page.wake = null;
                    wakeUp();
                }, timeout_ms);
            }
        });
    },


    // The oldest queued event into out (count ints); 0 when none is queued.
    canvas_take_event: function(out, count) {
        var page = CanvasDriver.page;
        if (!page || !page.running || page.events.length === 0) {
            return 0;
        }
        var event = page.events.shift();
        for (var at = 0; at < count; ++at) {
            HEAP32[(out >> 2) + at] = event[at];
        }
        return 1;
    }
};

// A page that steers by the pointer without the driver (the explainer) reads its movements in
// device pixels as the driver does: Module.canvasPointer() gives a pointer of its own, with
// free(event) for the mouse's free moves, captured(event) and fingerMoved(event) giving whole
// device pixels (null when a finger did not move), fingerDown(event) and fingerUp(event).
CanvasDriverLibrary.$CanvasDriver__postset =
    'Module["canvasPointer"] = function() {' +
    '  var pointer = CanvasDriver.makePointer();' +
    '  return {' +
    '    free: function(event) { CanvasDriver.pointerFree(pointer, event); },' +
    '    captured: function(event) { return CanvasDriver.pointerCaptured(pointer, event); },' +
    '    fingerDown: function(event) { CanvasDriver.fingerDown(pointer, event); },' +
    '    fingerMoved: function(event) { return CanvasDriver.fingerMoved(pointer, event); },' +
    '    fingerUp: function(event) { CanvasDriver.fingerUp(pointer, event); },' +
    '    steering: function() { return pointer.finger !== null; }' +
    '  };' +
    '};';

autoAddDeps(CanvasDriverLibrary, "$CanvasDriver");
mergeInto(LibraryManager.library, CanvasDriverLibrary);
