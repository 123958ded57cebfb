#!/usr/bin/python3
"""The page as the tests see it: the static server, the expected screens and one run of the
program in a browser (first frame, steering, keys, the end)."""

import base64
import contextlib
import functools
import math
import http.server
import os
import subprocess
import threading

from browser_common import (CAMERA_START, CLICK_LINE, CURSOR_HOME, ENDED_LINE, FRAME_HEIGHT,
                            FRAME_WIDTH, START_DEADLINE, STEP_DEADLINE, Failure, say, wait_for)


# ----------------------------------------------------------------------------------------------
# The static server: the page folder as it would be on any static host.


class PageServer:
    """Serves `root`; `served` lists (path, bytes) of every file body sent, in order, and
    `requested` the path of every request answered, found or not."""

    def __init__(self, root):
        served = self.served = []
        requested = self.requested = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript",
                              ".json": "application/json"}

            def log_message(self, *args):
                pass

            def log_request(self, *args):
                requested.append(self.path.split("?")[0])

            def copyfile(self, source, outputfile):
                data = source.read()
                outputfile.write(data)
                served.append((self.path.split("?")[0], len(data)))

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=root))
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# ----------------------------------------------------------------------------------------------
# Expected screens.


class Oracle:
    def __init__(self, program, out_dir):
        self.program = program
        self.out_dir = out_dir

    def frame(self, tick, camera_x, camera_y):
        """The reference frame's bytes (blue, green, red) for tick's world from the camera."""
        run = subprocess.run([self.program, "frame", str(tick), str(camera_x), str(camera_y)],
                             capture_output=True, timeout=STEP_DEADLINE)
        if run.returncode != 0 or len(run.stdout) != FRAME_WIDTH * FRAME_HEIGHT * 3:
            raise Failure(f"mirn-view-oracle frame failed: {run.stderr.decode(errors='replace')}")
        return run.stdout

    def png(self, width, height, rgba, name):
        dump = os.path.join(self.out_dir, name + ".rgba")
        with open(dump, "wb") as file:
            file.write(rgba)
        path = os.path.join(self.out_dir, name + ".png")
        run = subprocess.run([self.program, "png", str(width), str(height), dump, path],
                             capture_output=True, text=True, timeout=STEP_DEADLINE)
        os.remove(dump)
        return path if run.returncode == 0 else f"(not kept: {run.stderr.strip()})"


class Layout:
    """Where a fresh start puts the view in a window of device_width x device_height device
    pixels at `scale`: the program's screen is the window divided by the scale, the view in its
    middle as the shell halves (truncating toward zero), every screen pixel scale x scale."""

    def __init__(self, device_width, device_height, scale):
        self.device = (device_width, device_height)
        self.scale = scale
        self.screen = (device_width // scale, device_height // scale)
        self.view = (int((self.screen[0] - FRAME_WIDTH) / 2), int((self.screen[1] - FRAME_HEIGHT) / 2))
        self.left = self.view[0] * scale
        self.top = self.view[1] * scale


# Reads the whole canvas in the page: every pixel outside the view must be opaque black and every
# view pixel a uniform scale x scale block; gives the view (one pixel a block, blue, green, red).
SCREEN_READER = """
    var left = arguments[0], top = arguments[1], scale = arguments[2];
    var canvas = document.getElementById('screen');
    var width = canvas.width, height = canvas.height;
    var data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    var wide = 256 * scale, high = 200 * scale;
    var view = new Uint8Array(256 * 200 * 3);
    var problem = '', count = 0;
    for (var y = 0; y < height; ++y) {
        for (var x = 0; x < width; ++x) {
            var at = (y * width + x) * 4;
            var inside = x >= left && x < left + wide && y >= top && y < top + high;
            var want;
            if (inside) {
                var column = Math.floor((x - left) / scale), row = Math.floor((y - top) / scale);
                var corner = ((top + row * scale) * width + left + column * scale) * 4;
                want = [data[corner], data[corner + 1], data[corner + 2], 255];
                if (x === left + column * scale && y === top + row * scale) {
                    var out = (row * 256 + column) * 3;
                    view[out] = data[at + 2]; view[out + 1] = data[at + 1]; view[out + 2] = data[at];
                }
            } else {
                want = [0, 0, 0, 255];
            }
            if (data[at] !== want[0] || data[at + 1] !== want[1] || data[at + 2] !== want[2] ||
                data[at + 3] !== want[3]) {
                if (count++ === 0) {
                    problem = (inside ? 'view pixel (' + Math.floor((x - left) / scale) + ', ' +
                               Math.floor((y - top) / scale) + ') is not one ' + scale + ' x ' +
                               scale + ' block: device pixel (' : 'device pixel (') + x + ', ' + y +
                              ')' + (inside ? '' : ' outside the view') + ' is RGBA ' +
                              Array.prototype.slice.call(data, at, at + 4) + ', expected ' + want;
                }
            }
        }
    }
    var text = '';
    for (var from = 0; from < view.length; from += 0x8000) {
        text += String.fromCharCode.apply(null, view.subarray(from, from + 0x8000));
    }
    return [width, height, problem + (count > 1 ? ' (' + count + ' pixels wrong)' : ''), btoa(text)];
"""


def first_view_difference(expected, got):
    for at in range(0, len(expected), 3):
        if expected[at:at + 3] != got[at:at + 3]:
            count = sum(1 for p in range(0, len(expected), 3) if expected[p:p + 3] != got[p:p + 3])
            pixel = at // 3
            return (f"view pixel ({pixel % FRAME_WIDTH}, {pixel // FRAME_WIDTH}): expected BGR "
                    f"{tuple(expected[at:at + 3])}, got {tuple(got[at:at + 3])} "
                    f"({count} view pixels differ)")
    return ""


# ----------------------------------------------------------------------------------------------
# One run of the program: first frame, steering, keys, the end.


class Run:
    def __init__(self, browser, oracle, width, height, ratio, scale):
        """A window of width x height CSS pixels at `ratio` device pixels per CSS pixel, on which
        the page must show the program's screen at `scale` (worked out by hand for each case)."""
        self.browser = browser
        self.oracle = oracle
        self.ratio = ratio
        self.set_window(width, height, ratio, scale)
        self.screen = self.layout.screen  # the program's screen, kept for the whole run
        self.inside = [0, 0]  # the pointer's travel inside its screen pixel, device pixels
        self.carry = [0, 0]  # the fractions of a device pixel of movement the page carries
        self.last_view = None

    def set_window(self, width, height, ratio, scale):
        self.width = width
        self.height = height
        self.ratio = ratio
        # The window's device pixels, as the browser rounds them.
        device = (int(width * ratio + 0.5), int(height * ratio + 0.5))
        self.layout = Layout(device[0], device[1], scale)

    def fail_with_canvas(self, message):
        width, height, rgba = self.browser.canvas()
        raise Failure(f"{message}; kept {self.oracle.png(width, height, rgba, 'canvas')}")

    def wait_for_screen(self, label, view, deadline=STEP_DEADLINE):
        """Waits until the canvas is the window's device pixels, black but for the view at the
        layout's place, every view pixel a whole block, the view's pixels `view`."""
        layout = self.layout
        seen = None

        def shows_expected():
            nonlocal seen
            seen = self.browser.js(SCREEN_READER, layout.left, layout.top, layout.scale)
            return (tuple(seen[:2]) == layout.device and seen[2] == "" and
                    base64.b64decode(seen[3]) == view)

        try:
            wait_for(label, deadline, shows_expected)
        except Failure:
            line = self.browser.line()
            said = f" (the page says {line!r})" if line else ""
            if tuple(seen[:2]) != layout.device:
                problem = f"canvas is {seen[0]} x {seen[1]}, expected {layout.device[0]} x {layout.device[1]}"
            elif seen[2]:
                problem = seen[2]
            else:
                problem = first_view_difference(view, base64.b64decode(seen[3]))
            self.fail_with_canvas(f"{label}, scale {layout.scale}, view at ({layout.left}, "
                                  f"{layout.top}): {problem}{said}")
        self.last_view = view

    def check_screen_setup(self):
        facts = self.browser.js("""
            var canvas = document.getElementById('screen');
            var box = canvas.getBoundingClientRect();
            return [canvas.width, canvas.height, box.left, box.top,
                    Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio),
                    getComputedStyle(canvas).imageRendering, Module._page_screen_scale(),
                    devicePixelRatio, innerWidth, innerHeight];""")
        device = self.layout.device
        # The canvas box covers the window from its corner; its device pixels are the canvas's.
        expected = [device[0], device[1], 0, 0, device[0], device[1], "pixelated",
                    self.layout.scale]
        if facts[:8] != expected:
            raise Failure("screen: [canvas pixels, canvas box's corner, its size in device pixels, "
                          f"image-rendering, scale] are {facts[:8]}, expected {expected} (device "
                          f"pixel ratio {facts[8]}, window {facts[9]} x {facts[10]} CSS pixels)")

    def start(self, url, tick):
        """Loads the page and checks the first screen; returns the world's tick (from the address
        when the url gives none)."""
        self.browser.open(url)
        wait_for("the first frame", START_DEADLINE, lambda: self.browser.frames() > 0)
        self.check_screen_setup()
        if tick is None:
            search = self.browser.js("return location.search;")
            given = [part[5:] for part in search.lstrip("?").split("&") if part.startswith("tick=")]
            if len(given) != 1 or not given[0].isdigit():
                raise Failure(f"started from the clock, the address's query is {search!r}: "
                              "expected it to name the world with tick=N")
            tick = int(given[0])
            say(f"started from the clock, the address names world {tick}: {search}")
        self.camera = [CAMERA_START, CAMERA_START]
        self.tick = tick
        self.wait_for_screen("first screen", self.oracle.frame(tick, *self.camera))
        first_ms = self.browser.js("return document.getElementById('screen').dataset.firstFrameMs;")
        say(f"first screen exact: {self.layout.device[0]} x {self.layout.device[1]} device pixels "
            f"at scale {self.layout.scale}, the view at ({self.layout.left}, {self.layout.top}); "
            f"first frame {first_ms} ms after the page began to load")
        title = self.browser.js("return document.title;")
        if title != f"mirn \u2014 world {tick}":
            raise Failure(f"the title is {title!r}, expected 'mirn \u2014 world {tick}'")
        wait_for("the line asking for a click", STEP_DEADLINE,
                 lambda: self.browser.line() == CLICK_LINE)
        frames = self.browser.frames()
        if frames != 1:
            raise Failure(f"the first view was drawn {frames} times, expected once")
        return tick

    def capture_pointer(self, at):
        """Clicks at `at` (CSS pixels) and waits for the pointer lock and the line to go."""
        self.browser.click(*at)
        try:
            wait_for("the pointer lock after a click", STEP_DEADLINE, lambda: self.browser.js(
                "return document.pointerLockElement === document.getElementById('screen');"))
        except Failure as failure:
            raise Failure(f"{failure} (the page says {self.browser.line()!r})")
        wait_for("the line to go once the pointer is captured", STEP_DEADLINE,
                 lambda: self.browser.line() == "")

    def expect_move(self, dx, dy):
        """The camera after the pointer moved by (dx, dy) CSS pixels from its home, and whether
        the program sees a move: the page reports the movement in whole device pixels, carrying
        the fractions on; the program's pointer moves by it and stays on the program's screen, as
        a real one does; the screen pixel under it is the position the program sees; the travel
        inside a screen pixel stays through the return home."""
        scale = self.layout.scale
        limits = (self.screen[0] * scale - 1, self.screen[1] * scale - 1)
        moved = [self.carry[axis] + [dx, dy][axis] * self.ratio for axis in (0, 1)]
        # Within a millionth of a whole device pixel is that pixel, as the page has it.
        whole = [math.floor(moved[axis] + 1e-6) for axis in (0, 1)]
        self.carry = [moved[axis] - whole[axis] for axis in (0, 1)]
        device = [min(max(CURSOR_HOME[axis] * scale + self.inside[axis] + whole[axis], 0),
                      limits[axis]) for axis in (0, 1)]
        x, y = device[0] // scale, device[1] // scale
        self.inside = [device[0] - x * scale, device[1] - y * scale]
        self.camera = [(self.camera[0] + x - CURSOR_HOME[0]) & 0xFFFF,
                       (self.camera[1] - y + CURSOR_HOME[1]) & 0xFFFF]
        return (x, y) != CURSOR_HOME

    def move(self, label, dx, dy, send=None):
        """Moves the real pointer (or a finger, through `send`) by (dx, dy) CSS pixels and waits
        for exactly the expected frame."""
        frames_before = self.browser.frames()
        if send is None:
            limit = self.browser.move_limit()
            if limit is not None:  # a driver that cannot move past the viewport's edge
                dx = max(-limit[0], min(limit[0], dx))
                dy = max(-limit[1], min(limit[1], dy))
            self.browser.move_by(dx, dy)
        else:
            send(dx, dy)
        moved = self.expect_move(dx, dy)
        self.wait_for_screen(f"{label}: move by ({dx}, {dy}), camera {tuple(self.camera)}",
                             self.oracle.frame(self.tick, *self.camera))
        frames = self.browser.frames()
        if frames != frames_before + (1 if moved else 0):
            raise Failure(f"{label}: {frames - frames_before} frames shown for one move, expected "
                          f"{1 if moved else 0} (the pointer's return home must draw nothing)")

    def steer(self, send=None):
        """Small and large moves, moves past the screen's edges, and enough moves to take both
        camera coordinates across 0 to 65535."""
        moves = [("small right-up", 10, -5), ("small back", -10, 5), ("one right", 1, 0),
                 ("one up", 0, -1), ("large", 300, -150), ("large back", -160, 200)]
        if self.browser.moves_past_edges:
            moves += [("past the left edge", -5000, 0), ("past the far corner", 5000, 5000)]
        for label, dx, dy in moves:
            self.move(label, dx, dy, send)
        wrapped = [False, False]
        step = 0
        while not all(wrapped):
            step += 1
            if step > 60:
                raise Failure("the moves towards the wrap never took the camera across 0")
            before = list(self.camera)
            self.move(f"towards the wrap {step}", -120, 90, send)
            wrapped = [wrapped[0] or self.camera[0] > before[0],
                       wrapped[1] or self.camera[1] > before[1]]
        say(f"{len(moves) + step} moves, each frame exact, camera now {tuple(self.camera)} "
            "(both coordinates wrapped below 0)")

    def relaid(self, label, width, height, ratio, scale):
        """After the window changed to width x height CSS pixels at ratio: the last view again,
        whole, centred, at `scale`."""
        before = (self.layout.device, self.layout.scale)
        self.set_window(width, height, ratio, scale)
        if (self.layout.device, self.layout.scale) != before:
            self.inside = [0, 0]  # laid out anew: the pointer is on its screen pixel's corner
        self.wait_for_screen(f"{label}: the view again at {width} x {height} CSS pixels, "
                             f"{ratio} device pixels each", self.last_view)
        self.check_screen_setup()

    def keys_and_end(self):
        self.browser.key("ArrowRight")
        self.browser.key("F2")
        self.move("after keys without a character (Right, F2)", 7, -3)
        if self.browser.line() != "":
            raise Failure(f"after keys without a character the line says {self.browser.line()!r}")
        say("keys without a character leave the program running")

        # Whenever the browser lets the pointer go, the line says to click; a click captures it
        # again and steering goes on exactly.
        self.browser.js("document.exitPointerLock();")
        wait_for("the line asking for a click once the pointer is let go", STEP_DEADLINE,
                 lambda: self.browser.line() == CLICK_LINE)
        # Escape is the browser's key for letting the pointer go: it never ends the program.
        self.browser.key("Escape")
        self.browser.move_by(50, 50)
        self.capture_pointer((self.width // 2, self.height // 2))
        self.move("after Escape and a new capture of the pointer", -4, 9)
        say("a released pointer brings the line back; Escape does not end the program; a click "
            "captures the pointer again")
        self.end()

    def end(self):
        last = self.last_view
        self.browser.key("q")
        wait_for("the line saying mirn has ended, after the key q", STEP_DEADLINE,
                 lambda: self.browser.line() == ENDED_LINE)
        wait_for("the pointer let go at the end", STEP_DEADLINE, lambda: self.browser.js(
            "return document.pointerLockElement === null;"))
        self.wait_for_screen("the last frame kept after the end", last)
        say("the key q ends the program; the page keeps the last frame and says how to start again")


@contextlib.contextmanager
def session(page, new_browser, **options):
    """A browser and the page's server, both ended on every path."""
    server = PageServer(page)
    try:
        browser = new_browser(**options)
        try:
            yield browser, server
        finally:
            browser.close()
    finally:
        server.close()


def fetched(browser):
    """The page's files the browser fetched, by name."""
    return sorted(browser.js("return performance.getEntriesByType('resource').map("
                             "function (e) { return e.name.replace(/^.*\\//, ''); });"))
