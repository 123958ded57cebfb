#!/usr/bin/python3
"""The web page in a real headless Chromium, pixel for pixel.

  browser_test.py --page DIR --oracle PROGRAM --out DIR CASE
  browser_test.py --list      the cases' names, one a line (selenium is not needed for this)

Serves the page folder (build/web) on 127.0.0.1 at a free port with a small static server of its
own, drives Debian's chromium through chromium-driver and python3-selenium, and reads the canvas
back with getImageData. Expected frames come from mirn-view-oracle (the reference renderer and the
desktop end-to-end test's world search). Cases:

  page_files      the folder holds exactly the pages and the program they share; what each page
                  fetches is within PAGE_BUDGET bytes before compression; sizes are printed
  fixed_tick      800 x 600, ?tick=3000000001: first frame, steering, keys, the end
  clock_odd_size  517 x 333 at two device pixels per CSS pixel, no tick: the world is found
                  among all 32,768, then the same steering, keys and end
  bad_ticks       a table of bad ?tick= values, each refused in one line, the program not started
  no_webassembly  a browser without WebAssembly gets one line

Every wait polls something observable with a deadline; nothing is skipped: a missing browser,
driver, module or page is a failure that says what to install or build. On failure the canvas (and
the expected screen) are kept as PNG files in the output folder.

Runs under Debian's Python (/usr/bin/python3), where python3-selenium is installed.
"""

import argparse
import base64
import contextlib
import functools
import http.server
import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

CAMERA_START = 1000
CURSOR_HOME = (200, 200)
FRAME_WIDTH = 256
FRAME_HEIGHT = 200
FIXED_TICK = 3000000001  # above 16 bits: build_world keeps 0x5E01, so world 24065
START_DEADLINE = 120  # seconds until the first frame (a busy 2-core machine)
STEP_DEADLINE = 60  # seconds until each later frame or line
POLL = 0.05
PAGE_BUDGET = 96 * 1024  # bytes: what one page fetches before compression, as mirn.exe has 32 KiB

CLICK_LINE = "Click to steer with the mouse; any character key ends mirn."
ENDED_LINE = "mirn has ended. Reload the page to start again."
NO_WASM_LINE = "mirn needs a browser with WebAssembly, which this one does not offer."
BUILD_PAGE = "build the page with: cmake --preset web && cmake --build --preset web (scripts/test.sh does)"
INSTALL = "install it with: scripts/deps.sh test"


class Failure(Exception):
    pass


def say(line):
    print("browser_test: " + line, flush=True)


# ----------------------------------------------------------------------------------------------
# Tools the test needs, found or reported.


def find_tool(setting, names, what):
    chosen = os.environ.get(setting)
    if chosen:
        if not (os.path.isfile(chosen) and os.access(chosen, os.X_OK)):
            raise Failure(f"{setting}={chosen} is not a program")
        return chosen
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise Failure(f"{what} ({' or '.join(names)}) is not on PATH and {setting} is not set: {INSTALL}")


def import_selenium():
    try:
        for module in ("selenium.webdriver.chrome.options", "selenium.webdriver.chrome.service",
                       "selenium.webdriver.common.action_chains"):
            importlib.import_module(module)
    except ImportError as error:
        raise Failure(f"python3-selenium is missing under {sys.executable} ({error}): {INSTALL}")


# ----------------------------------------------------------------------------------------------
# The static server: the page folder as it would be on any static host.


class PageServer:
    def __init__(self, root):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=root))
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# ----------------------------------------------------------------------------------------------
# The browser.


class Browser:
    def __init__(self, chromium, chromedriver):
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service

        self.profile = tempfile.mkdtemp(prefix="mirn-chromium-")
        options = Options()
        options.binary_location = chromium
        arguments = ["--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-quic", "--window-size=1024,768",
                     f"--user-data-dir={self.profile}"]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        for argument in arguments:
            options.add_argument(argument)
        try:
            self.driver = webdriver.Chrome(options=options, service=Service(chromedriver))
        except Exception as error:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise Failure(f"cannot start {chromium} through {chromedriver}: {error}")
        self.driver.set_script_timeout(STEP_DEADLINE)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def screen_size(self, width, height, scale):
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    def open(self, url):
        self.driver.get(url)

    def line(self):
        return self.js("var e = document.getElementById('line');"
                       "return e ? (e.hidden ? '' : e.textContent) : null;")

    def frames(self):
        return int(self.js("return document.getElementById('screen').dataset.frames || 0;"))

    def canvas(self):
        """The canvas's pixels as (width, height, RGBA bytes)."""
        result = self.js("""
            var canvas = document.getElementById('screen');
            var data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            var text = '';
            for (var at = 0; at < data.length; at += 0x8000) {
                text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
            }
            return [canvas.width, canvas.height, btoa(text)];""")
        return result[0], result[1], base64.b64decode(result[2])

    def mouse(self, kind, x, y, button="none", clicks=0):
        self.cdp("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                              "clickCount": clicks})

    def key(self, key):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).send_keys(key).perform()


def wait_for(what, deadline, probe):
    """Polls probe() until it gives something true; raises Failure naming `what` at the deadline."""
    end = time.monotonic() + deadline
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() >= end:
            raise Failure(f"{what}: not within {deadline} s")
        time.sleep(POLL)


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

    def seed(self, view_bgr):
        path = os.path.join(self.out_dir, "first-view.bgr")
        with open(path, "wb") as file:
            file.write(view_bgr)
        run = subprocess.run([self.program, "seed", path], capture_output=True, text=True,
                             timeout=600)
        if run.returncode != 0:
            raise Failure("the first view is no world seen from the start camera "
                          f"({CAMERA_START}, {CAMERA_START}): {run.stdout.strip()}"
                          f"{run.stderr.strip()}")
        return int(run.stdout)

    def png(self, width, height, rgba, name):
        dump = os.path.join(self.out_dir, name + ".rgba")
        with open(dump, "wb") as file:
            file.write(rgba)
        path = os.path.join(self.out_dir, name + ".png")
        run = subprocess.run([self.program, "png", str(width), str(height), dump, path],
                             capture_output=True, text=True, timeout=STEP_DEADLINE)
        os.remove(dump)
        return path if run.returncode == 0 else f"(not kept: {run.stderr.strip()})"


def view_origin(width, height):
    """The view's top-left corner: the shell halves with truncation toward zero."""
    return int((width - FRAME_WIDTH) / 2), int((height - FRAME_HEIGHT) / 2)


def expected_screen(width, height, frame_bgr):
    """The whole canvas as it must be: opaque black, the frame at the view's place."""
    screen = bytearray(bytes([0, 0, 0, 255]) * (width * height))
    left, top = view_origin(width, height)
    for row in range(FRAME_HEIGHT):
        y = top + row
        if not 0 <= y < height:
            continue
        for column in range(FRAME_WIDTH):
            x = left + column
            if 0 <= x < width:
                source = (row * FRAME_WIDTH + column) * 3
                target = (y * width + x) * 4
                screen[target:target + 3] = (frame_bgr[source + 2], frame_bgr[source + 1],
                                             frame_bgr[source])
    return bytes(screen)


def view_bgr(width, rgba, left, top):
    """The view's part of a canvas dump, as Frame bytes."""
    out = bytearray(FRAME_WIDTH * FRAME_HEIGHT * 3)
    for row in range(FRAME_HEIGHT):
        for column in range(FRAME_WIDTH):
            source = ((top + row) * width + left + column) * 4
            target = (row * FRAME_WIDTH + column) * 3
            out[target:target + 3] = (rgba[source + 2], rgba[source + 1], rgba[source])
    return bytes(out)


def first_difference(width, height, expected, got):
    left, top = view_origin(width, height)
    for at in range(0, len(expected), 4):
        if expected[at:at + 4] != got[at:at + 4]:
            count = sum(1 for p in range(0, len(expected), 4) if expected[p:p + 4] != got[p:p + 4])
            x, y = (at // 4) % width, (at // 4) // width
            inside = left <= x < left + FRAME_WIDTH and top <= y < top + FRAME_HEIGHT
            where = (f"view pixel ({x - left}, {y - top}) at canvas ({x}, {y})" if inside
                     else f"canvas pixel ({x}, {y}) outside the view")
            return (f"{where}: expected RGBA {tuple(expected[at:at + 4])}, got "
                    f"{tuple(got[at:at + 4])} ({count} pixels differ)")
    return ""


# ----------------------------------------------------------------------------------------------
# One run of the program: first frame, steering, keys, the end.


class Run:
    def __init__(self, browser, oracle, width, height):
        self.browser = browser
        self.oracle = oracle
        self.width = width
        self.height = height
        self.last_screen = None

    def fail_with_canvas(self, message, expected=None):
        width, height, rgba = self.browser.canvas()
        kept = [self.oracle.png(width, height, rgba, "canvas")]
        if expected is not None and width == self.width and height == self.height:
            kept.append(self.oracle.png(width, height, expected, "expected"))
        raise Failure(f"{message}; kept {', '.join(kept)}")

    def wait_for_screen(self, label, expected, deadline=STEP_DEADLINE):
        seen = None  # the last canvas read: (width, height, rgba)

        def shows_expected():
            nonlocal seen
            seen = self.browser.canvas()
            return seen[:2] == (self.width, self.height) and seen[2] == expected

        try:
            wait_for(label, deadline, shows_expected)
        except Failure:
            width, height, rgba = seen
            if (width, height) != (self.width, self.height):
                self.fail_with_canvas(f"{label}: canvas is {width} x {height}, expected "
                                      f"{self.width} x {self.height}")
            line = self.browser.line()
            said = f" (the page says {line!r})" if line else ""
            self.fail_with_canvas(
                f"{label}: {first_difference(width, height, expected, rgba)}{said}", expected)
        self.last_screen = expected

    def check_screen_setup(self):
        facts = self.browser.js("""
            var canvas = document.getElementById('screen');
            var box = canvas.getBoundingClientRect();
            return [innerWidth, innerHeight, canvas.width, canvas.height, box.left, box.top,
                    box.width, box.height, getComputedStyle(canvas).imageRendering,
                    devicePixelRatio];""")
        expected = [self.width, self.height, self.width, self.height, 0, 0, self.width,
                    self.height, "pixelated"]
        if facts[:9] != expected:
            raise Failure("screen: [window, canvas pixels, canvas box, image-rendering] are "
                          f"{facts[:9]}, expected {expected} (device pixel ratio {facts[9]})")

    def start(self, url, tick):
        """Loads the page and checks the first screen; returns the world's tick."""
        self.browser.open(url)
        wait_for("the first frame", START_DEADLINE, lambda: self.browser.frames() > 0)
        self.check_screen_setup()
        left, top = view_origin(self.width, self.height)
        if tick is None:
            # One putImageData draws a whole frame, so once the view shows anything it is whole.
            width, _, rgba = self.browser.canvas()
            started = time.monotonic()
            tick = self.oracle.seed(view_bgr(width, rgba, left, top))
            say(f"the first view is world {tick} (searched in "
                f"{time.monotonic() - started:.1f} s)")
        self.camera = [CAMERA_START, CAMERA_START]
        self.tick = tick
        self.wait_for_screen("first screen",
                             expected_screen(self.width, self.height,
                                             self.oracle.frame(tick, *self.camera)))
        first_ms = self.browser.js("return document.getElementById('screen').dataset.firstFrameMs;")
        say(f"first screen exact: black {self.width} x {self.height} with the view at "
            f"({left}, {top}); first frame {first_ms} ms after the page began to load")
        wait_for("the line asking for a click", STEP_DEADLINE,
                 lambda: self.browser.line() == CLICK_LINE)
        return tick

    def capture_pointer(self, at):
        """Clicks at `at` (CSS pixels) and waits for the pointer lock and the line to go."""
        self.browser.mouse("mouseMoved", *at)
        self.browser.mouse("mousePressed", *at, button="left", clicks=1)
        self.browser.mouse("mouseReleased", *at, button="left", clicks=1)
        try:
            wait_for("the pointer lock after a click", STEP_DEADLINE, lambda: self.browser.js(
                "return document.pointerLockElement === document.getElementById('screen');"))
        except Failure as failure:
            raise Failure(f"{failure} (the page says {self.browser.line()!r})")
        wait_for("the line to go once the pointer is captured", STEP_DEADLINE,
                 lambda: self.browser.line() == "")
        self.dispatch = list(at)

    def move(self, label, dx, dy):
        """Moves the real pointer by (dx, dy) and waits for exactly the expected frame."""
        frames_before = self.browser.frames()
        self.dispatch = [self.dispatch[0] + dx, self.dispatch[1] + dy]
        self.browser.mouse("mouseMoved", *self.dispatch)
        # The virtual pointer starts at CURSOR_HOME and stays on the screen, as a real one does.
        x = min(max(CURSOR_HOME[0] + dx, 0), self.width - 1)
        y = min(max(CURSOR_HOME[1] + dy, 0), self.height - 1)
        self.camera = [(self.camera[0] + x - CURSOR_HOME[0]) & 0xFFFF,
                       (self.camera[1] - y + CURSOR_HOME[1]) & 0xFFFF]
        expected = expected_screen(self.width, self.height,
                                   self.oracle.frame(self.tick, *self.camera))
        self.wait_for_screen(f"{label}: move by ({dx}, {dy}), camera {tuple(self.camera)}",
                             expected)
        frames = self.browser.frames()
        if frames != frames_before + 1:
            raise Failure(f"{label}: {frames - frames_before} frames shown for one move, "
                          "expected 1 (the pointer's return home must draw nothing)")

    def steer(self):
        """Small and large moves, moves past the screen's edges, and enough moves to take both
        camera coordinates across 0 to 65535."""
        moves = [("small right-up", 10, -5), ("small back", -10, 5), ("one right", 1, 0),
                 ("one up", 0, -1), ("large", 300, -150), ("large back", -160, 200),
                 ("past the left edge", -5000, 0), ("past the far corner", 5000, 5000)]
        for label, dx, dy in moves:
            self.move(label, dx, dy)
        wrapped = [False, False]
        step = 0
        while not all(wrapped):
            step += 1
            if step > 40:
                raise Failure("the moves towards the wrap never took the camera across 0")
            before = list(self.camera)
            self.move(f"towards the wrap {step}", -400, 300)
            wrapped = [wrapped[0] or self.camera[0] > before[0],
                       wrapped[1] or self.camera[1] > before[1]]
        say(f"{len(moves) + step} moves, each frame exact, camera now {tuple(self.camera)} "
            "(both coordinates wrapped below 0)")

    def keys_and_end(self):
        from selenium.webdriver.common.keys import Keys
        self.browser.key(Keys.ARROW_RIGHT)
        self.browser.key(Keys.F2)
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
        self.browser.key(Keys.ESCAPE)
        self.browser.mouse("mouseMoved", self.dispatch[0] + 50, self.dispatch[1] + 50)
        self.capture_pointer((self.width // 2, self.height // 2))
        self.move("after Escape and a new capture of the pointer", -4, 9)
        say("a released pointer brings the line back; Escape does not end the program; a click "
            "captures the pointer again")

        last = self.last_screen
        self.browser.key("q")
        wait_for("the line saying mirn has ended, after the key q", STEP_DEADLINE,
                 lambda: self.browser.line() == ENDED_LINE)
        wait_for("the pointer let go at the end", STEP_DEADLINE, lambda: self.browser.js(
            "return document.pointerLockElement === null;"))
        self.wait_for_screen("the last frame kept after the end", last)
        say("the key q ends the program; the page keeps the last frame and says how to start again")


# ----------------------------------------------------------------------------------------------
# Cases.


# The pages, each with what it fetches besides itself.
PAGE_FILES = {"index.html": ["mirn.js", "mirn.wasm"], "gallery.html": ["mirn.js", "mirn.wasm"],
              "explain.html": ["mirn.js", "mirn.wasm"]}


def case_page_files(page, **_):
    names = sorted(os.listdir(page))
    expected = sorted(set(PAGE_FILES) | {name for used in PAGE_FILES.values() for name in used})
    if names != expected:
        raise Failure(f"{page} holds {names}, expected exactly {expected}")
    sizes = {name: os.path.getsize(os.path.join(page, name)) for name in names}
    total = sum(sizes.values())
    say(", ".join(f"{name} {size} bytes" for name, size in sizes.items()) +
        f"; the folder in all {total} bytes ({total / 1024:.1f} KB) before compression")
    for name, used in PAGE_FILES.items():
        fetched = sizes[name] + sum(sizes[other] for other in used)
        say(f"{name} fetches {fetched} bytes ({fetched / 1024:.1f} KB) in all")
        if fetched > PAGE_BUDGET:
            raise Failure(f"{name} fetches {fetched} bytes in all, more than the budget of "
                          f"{PAGE_BUDGET}")


@contextlib.contextmanager
def session(page, new_browser):
    """A browser and the page's server, both ended on every path."""
    server = PageServer(page)
    try:
        browser = new_browser()
        try:
            yield browser, server
        finally:
            browser.close()
    finally:
        server.close()


# The program's runs: screen size in CSS pixels, device pixels per CSS pixel, and the tick in the
# address (None: the world comes from the clock and is found among all of them).
PROGRAM_RUNS = {"fixed_tick": (800, 600, 1, FIXED_TICK),
                "clock_odd_size": (517, 333, 2, None)}


def case_program_run(name, page, oracle, new_browser):
    width, height, scale, tick = PROGRAM_RUNS[name]
    with session(page, new_browser) as (browser, server):
        browser.screen_size(width, height, scale)
        run = Run(browser, oracle, width, height)
        url = server.base + (f"?tick={tick}" if tick is not None else "")
        say(f"{url} at {width} x {height} CSS pixels, {scale} device pixels per CSS pixel")
        run.start(url, tick)
        run.capture_pointer((width // 2, height // 2))
        run.steer()
        run.keys_and_end()


# Raw query values, as the address carries them, that must be refused.
BAD_TICKS = [
    ("letters", "abc"),
    ("negative", "-1"),
    ("one past the largest", "4294967296"),
    ("far too large", "99999999999999999999999"),
    ("empty", ""),
    ("hexadecimal", "0x10"),
    ("exponent", "1e3"),
    ("trailing letter", "12a"),
    ("plus sign", "%2B5"),
    ("escaped digit", "%31"),
    ("space before", "%205"),
    ("fraction", "1.5"),
]


def case_bad_ticks(page, new_browser, **_):
    with session(page, new_browser) as (browser, server):
        cases = [(name, "?tick=" + value,
                  "mirn cannot start: tick must be a whole number from 0 to 4294967295, not "
                  f"\"{value}\".") for name, value in BAD_TICKS]
        cases += [("given twice", "?tick=1&tick=2",
                   "mirn cannot start: the address gives tick 2 times; give it once."),
                  ("no value", "?tick", "mirn cannot start: tick must be a whole number from 0 to "
                                        "4294967295, not \"\".")]
        for name, query, line in cases:
            browser.open(server.base + query)
            wait_for(f"bad tick, {name} ({query}): the line {line!r}", STEP_DEADLINE,
                     lambda: browser.line() == line)
            state = browser.js("var c = document.getElementById('screen');"
                               "return [c.hidden, c.dataset.frames || '0', location.search];")
            if state[:2] != [True, "0"] or state[2] != query:
                raise Failure(f"bad tick, {name}: canvas hidden / frames / query are {state}, "
                              f"expected [True, '0', {query!r}]: the program must not start")
        say(f"{len(cases)} bad tick values each refused with one line; the program never started")


def case_no_webassembly(page, new_browser, **_):
    with session(page, new_browser) as (browser, server):
        # The browser as one without WebAssembly: the object is gone before the page's own script.
        browser.cdp("Page.addScriptToEvaluateOnNewDocument",
                    {"source": "delete globalThis.WebAssembly;"})
        browser.open(server.base + "?tick=5")
        wait_for(f"without WebAssembly, the line {NO_WASM_LINE!r}", STEP_DEADLINE,
                 lambda: browser.line() == NO_WASM_LINE)
        if browser.js("return typeof WebAssembly;") != "undefined":
            raise Failure("the browser was started without WebAssembly but still has it")
        say("a browser without WebAssembly gets one line")


CASES = {"page_files": case_page_files, "bad_ticks": case_bad_ticks,
         "no_webassembly": case_no_webassembly,
         **{name: functools.partial(case_program_run, name) for name in PROGRAM_RUNS}}


class ListCases(argparse.Action):
    """--list: prints the cases' names, one a line, and ends; the build registers one test each."""

    def __init__(self, **kwargs):
        super().__init__(nargs=0, default=argparse.SUPPRESS, **kwargs)

    def __call__(self, parser, namespace, values, option_string=None):
        print("\n".join(CASES))
        parser.exit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action=ListCases, help="print the cases' names and end")
    parser.add_argument("--page", required=True, help="the page folder (build/web)")
    parser.add_argument("--oracle", required=True, help="mirn-view-oracle")
    parser.add_argument("--out", required=True, help="folder for failure pictures")
    parser.add_argument("case", choices=sorted(CASES))
    options = parser.parse_args()
    try:
        if os.path.exists(options.out):
            shutil.rmtree(options.out)
        os.makedirs(options.out)
        if not os.path.isfile(os.path.join(options.page, "index.html")):
            raise Failure(f"{options.page} has no index.html: {BUILD_PAGE}")
        if options.case != "page_files":
            import_selenium()
            chromium = find_tool("MIRN_CHROMIUM", ["chromium", "chromium-browser"], "chromium")
            chromedriver = find_tool("MIRN_CHROMEDRIVER", ["chromedriver"],
                                     "chromedriver (package chromium-driver)")
        else:
            chromium = chromedriver = None
        oracle = Oracle(options.oracle, options.out)
        CASES[options.case](page=options.page, oracle=oracle,
                            new_browser=lambda: Browser(chromium, chromedriver))
    except Failure as failure:
        say(f"FAILED: {failure}")
        return 1
    say("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
