#!/usr/bin/python3
"""The web page in three real browser engines, pixel for pixel.

  browser_test.py --page DIR --oracle PROGRAM --out DIR CASE
  browser_test.py --list      the cases' names, one a line (no browser is needed for this)

Serves the page folder (build/web) on 127.0.0.1 at a free port with a small static server of its
own and drives a browser: Debian's chromium through chromium-driver and python3-selenium (cases
by their own names), firefox-esr through firefox_driver.js (puppeteer-core over WebDriver BiDi;
firefox_CASE) or WebKitGTK's MiniBrowser through WebKitWebDriver on an Xvfb display of its own
with real X input from xdotool (webkit_CASE). The whole canvas is read in the page: black
outside the view, every view pixel one whole scale x scale block, the view's pixels against
mirn-view-oracle (the reference renderer). Cases:

  page_files      the folder holds exactly the pages (viewer, gallery, explainer), their loader
                  and the two programs they share (with and without SIMD), the plain one uses no
                  SIMD, and what any one browser fetches for any page is within PAGE_LIMIT bytes
                  before compression; sizes are printed
  fixed_tick      800 x 600, ?tick=3000000001: first frame (drawn once), steering, keys, the end
  clock_odd_size  517 x 333 at two device pixels per CSS pixel, no tick: the address and the
                  title name the world shown, then the same steering, keys and end
  scale_choice    the scale picked for a table of windows and device pixel ratios, ?scale=
  window_changes  resizes, a zoom, a turned phone and fullscreen mid-flight, each with an exact move
  touch           touch drags steer exactly; no pointer lock (Chromium's touch emulation only)
  plain_program   a browser without SIMD runs the plain program, and fetches only it
  missing_wasm    the page without mirn.wasm says so in one line; lines wrap within 320 pixels
  address_values  the table of address values (address_values.py, the gallery's and the
                  explainer's too): each bad ?tick= or ?scale= refused in one line, each good one
                  read
  no_webassembly  a browser without WebAssembly gets one line

What a driver cannot do is left out there and said (moves past the viewport's edge in Firefox
and WebKit, device pixel ratios other than 1 and windows narrower than 447 pixels in WebKit).
Every wait polls something observable with a deadline; nothing else is skipped: a missing
browser, driver, module or page is a failure that says what to install or build. On failure the
canvas is kept as a PNG file in the output folder.

Runs under Debian's Python (/usr/bin/python3), where python3-selenium is installed.
"""

import argparse
import base64
import contextlib
import functools
import glob
import http.server
import importlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import address_values  # noqa: E402

CAMERA_START = 1000
CURSOR_HOME = (200, 200)
FRAME_WIDTH = 256
FRAME_HEIGHT = 200
FIXED_TICK = 3000000001  # above 16 bits: build_world keeps 0x5E01, so world 24065
START_DEADLINE = 120  # seconds until the first frame (a busy 2-core machine)
STEP_DEADLINE = 60  # seconds until each later frame or line
POLL = 0.05

CLICK_LINE = "Click to steer with the mouse; any character key ends mirn."
TOUCH_LINE = "Drag to steer."
ENDED_LINE = "mirn has ended. Reload the page to start again."
NO_WASM_LINE = "mirn needs a browser with WebAssembly, which this one does not offer."
BUILD_PAGE = "build the page with: cmake --preset web && cmake --build --preset web (scripts/test.sh does)"
INSTALL = "install it with: scripts/deps.sh test"


HERE = os.path.dirname(os.path.abspath(__file__))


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
    """Headless Chromium through chromium-driver: windows, input and scripts over DevTools."""

    moves_past_edges = True
    double_click_fullscreen = True

    ratios = None  # any device pixel ratio, emulated per window
    narrowest = 0  # CSS pixels: any window width

    def __init__(self, chromium, chromedriver, simd=True, wasm=True, ratio=1):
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
        if not simd:
            # A browser whose WebAssembly lacks SIMD refuses every module that uses it.
            self.before_page(SIMD_REFUSED)
        if not wasm:
            # The browser as one without WebAssembly: gone before the page's own script.
            self.before_page("delete globalThis.WebAssembly;")

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def before_page(self, script):
        """Runs script in every page before the page's own scripts."""
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def window(self, width, height, ratio):
        """The window's size in CSS pixels and its device pixels per CSS pixel, at once."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})

    def touch_device(self):
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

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

    def move_limit(self):
        return None  # DevTools moves the pointer anywhere

    def move_by(self, dx, dy):
        """Moves the real pointer by (dx, dy) CSS pixels: under the lock, the page sees that."""
        self.at = [self.at[0] + dx, self.at[1] + dy]
        self.mouse("mouseMoved", *self.at)

    def click(self, x, y):
        self.at = [x, y]
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, button="left", clicks=1)
        self.mouse("mouseReleased", x, y, button="left", clicks=1)

    def double_click(self, x, y):
        self.click(x, y)
        self.mouse("mousePressed", x, y, button="left", clicks=2)
        self.mouse("mouseReleased", x, y, button="left", clicks=2)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.touch("touchEnd", x, y)

    def key(self, name):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        special = {"ArrowRight": Keys.ARROW_RIGHT, "F2": Keys.F2, "Escape": Keys.ESCAPE}
        ActionChains(self.driver).send_keys(special.get(name, name)).perform()


# A browser whose WebAssembly lacks SIMD refuses the page's probe (the page's only call of
# validate); that the plain program really uses no SIMD is checked on the file (case_page_files).
SIMD_REFUSED = "WebAssembly.validate = function () { return false; };"


class FirefoxBrowser:
    """Headless firefox-esr through firefox_driver.js (puppeteer-core over WebDriver BiDi)."""

    # Edges: WebDriver refuses moves outside the viewport, so no move can go past the screen.
    moves_past_edges = False
    double_click_fullscreen = True

    ratios = None
    narrowest = 0

    def __init__(self, node, simd=True, wasm=True, ratio=1):
        self.width, self.height = 1024, 768
        environment = dict(os.environ, NODE_PATH=os.path.join(HERE, "node_modules"))
        if not wasm:
            environment["MIRN_FIREFOX_PREFS"] = json.dumps({"javascript.options.wasm": False})
        try:
            self.process = subprocess.Popen([node, os.path.join(HERE, "firefox_driver.js")],
                                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            text=True, env=environment, cwd=HERE)
        except OSError as error:
            raise Failure(f"cannot start {node} firefox_driver.js: {error}")
        if not simd:
            self.before_page(SIMD_REFUSED)

    def call(self, op, **request):
        request["op"] = op
        try:
            self.process.stdin.write(json.dumps(request) + "\n")
            self.process.stdin.flush()
            answer = self.process.stdout.readline()
        except (BrokenPipeError, OSError) as error:
            raise Failure(f"firefox_driver.js ended: {error}")
        if not answer:
            raise Failure("firefox_driver.js ended without an answer (firefox-esr missing? "
                          f"{INSTALL})")
        answer = json.loads(answer)
        if not answer["ok"]:
            raise Failure(f"firefox: {op} failed: {answer['error']}")
        return answer["value"]

    def close(self):
        try:
            self.process.stdin.close()
            self.process.wait(timeout=60)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()

    def js(self, script, *arguments):
        return self.call("js", script=script, args=list(arguments))

    def before_page(self, script):
        self.call("before", script=script)

    def window(self, width, height, ratio):
        self.width, self.height = width, height
        self.call("window", width=width, height=height, ratio=ratio)

    def open(self, url):
        self.call("open", url=url)

    line = Browser.line
    frames = Browser.frames
    canvas = Browser.canvas

    def click(self, x, y):
        self.call("mouse", kind="move", x=x, y=y)
        self.call("mouse", kind="down", x=x, y=y)
        self.call("mouse", kind="up", x=x, y=y)

    def double_click(self, x, y):
        self.call("mouse", kind="double", x=x, y=y)

    def move_limit(self):
        """The largest step from the viewport's centre that stays inside it."""
        return (self.width // 2 - 1, self.height // 2 - 1)

    def move_by(self, dx, dy):
        """Under the lock Firefox puts the pointer back at the viewport's centre after each move,
        and sends nothing for a move to the spot it last sent: first to the centre (no movement),
        then to the centre plus (dx, dy)."""
        centre = (self.width // 2, self.height // 2)
        self.call("mouse", kind="move", x=centre[0], y=centre[1])
        self.call("mouse", kind="move", x=centre[0] + dx, y=centre[1] + dy)

    def key(self, name):
        self.call("key", name=name)


class WebKitBrowser:
    """WebKitGTK's MiniBrowser through WebKitWebDriver on an Xvfb display of its own, with real X
    input through xdotool (WebDriver's pointer moves under the lock are off by the toolbar). Its
    device pixel ratio is GDK_SCALE, fixed for the browser's life; no WebAssembly or no SIMD is
    JavaScriptCore's own setting."""

    moves_past_edges = False  # the X pointer stops at the edge of the X screen
    # A double-click through X reaches the page here but MiniBrowser does not go fullscreen on
    # it; the button does.
    double_click_fullscreen = False

    ratios = [1]
    narrowest = 447  # CSS pixels: MiniBrowser's window is no narrower

    def __init__(self, tools, simd=True, wasm=True, ratio=1):
        from selenium import webdriver
        from selenium.webdriver.webkitgtk.options import Options
        self.tools = tools
        self.ratio = 1  # GDK_SCALE=2 gives two, but large moves then arrive a little short
        self.last_click = 0.0
        self.width, self.height = 1024, 768
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen([tools["Xvfb"], "-displayfd", str(write_end), "-screen", "0",
                                      "3900x2300x24", "-noreset", "-nolisten", "tcp"],
                                     pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + STEP_DEADLINE
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.endswith(b"\n"):
            self.xvfb.kill()
            raise Failure("Xvfb did not say which display it took")
        self.display = ":" + number.decode().strip()
        # WebKitWebDriver starts MiniBrowser with this process's environment.
        os.environ.update(DISPLAY=self.display, GDK_BACKEND="x11")
        if not simd:
            os.environ["JSC_useWasmSIMD"] = "false"
        if not wasm:
            os.environ["JSC_useWasm"] = "false"
        options = Options()
        options.binary_location = tools["MiniBrowser"]
        options.add_argument("--automation")
        try:
            self.driver = webdriver.WebKitGTK(executable_path=tools["WebKitWebDriver"],
                                              options=options)
        except Exception as error:
            self.xvfb.kill()
            self.xvfb.wait()
            raise Failure(f"cannot start MiniBrowser through WebKitWebDriver: {error}")
        self.driver.set_script_timeout(STEP_DEADLINE)
        self.driver.get("about:blank")
        self.chrome = self.js("return [outerWidth - innerWidth, outerHeight - innerHeight];")

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.xvfb.terminate()
            self.xvfb.wait()

    def js(self, script, *arguments):
        from selenium.common.exceptions import WebDriverException
        for attempt in range(20):
            try:
                return self.driver.execute_script(script, *arguments)
            except WebDriverException as error:
                # While the page rewrites its address WebKitWebDriver may lose a script's result.
                if "Could not parse script result" not in str(error) or attempt == 19:
                    raise Failure(f"WebKit: a script failed: {error}")
                time.sleep(POLL)

    def window(self, width, height, ratio):
        if ratio not in self.ratios:
            raise Failure(f"WebKit here runs at {self.ratios} device pixels per CSS pixel, not {ratio}")
        self.width, self.height = width, height
        self.driver.set_window_rect(x=0, y=0, width=width + self.chrome[0],
                                    height=height + self.chrome[1])
        wait_for(f"the window at {width} x {height}", STEP_DEADLINE, lambda: self.js(
            "return [innerWidth, innerHeight];") == [width, height])

    def open(self, url):
        self.driver.get(url)

    line = Browser.line
    frames = Browser.frames
    canvas = Browser.canvas

    def xdotool(self, *arguments):
        run = subprocess.run([self.tools["xdotool"], *map(str, arguments)],
                             env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                             text=True, timeout=STEP_DEADLINE)
        if run.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, arguments))}: {run.stderr.strip()}")

    def screen_point(self, x, y):
        """A point of the viewport (CSS pixels) on the X screen (device pixels); the toolbar is
        above the viewport."""
        return (x + self.chrome[0]) * self.ratio, (y + self.chrome[1]) * self.ratio

    # GTK's double-click time is 400 ms: clicks meant one by one are kept further apart.
    CLICK_GAP = 0.6

    def click(self, x, y):
        wait = self.last_click + self.CLICK_GAP - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self.at = [x, y]
        self.xdotool("mousemove", *self.screen_point(x, y), "click", "1")
        self.last_click = time.monotonic()

    def double_click(self, x, y):
        self.xdotool("mousemove", *self.screen_point(x, y), "click", "--repeat", "2",
                     "--delay", "80", "1")
        self.last_click = time.monotonic()

    MARGIN = 40  # CSS pixels kept from the viewport's edge, near which movements come up short

    def move_limit(self):
        return (self.width // 2 - self.MARGIN, self.height // 2 - self.MARGIN)

    def move_by(self, dx, dy):
        """The X pointer is not put back under the lock: a move that would take it near the
        viewport's edge first lets it go (Escape), puts it in the middle and captures it again
        (the page's virtual pointer stays where it was)."""
        x, y = self.at[0] + dx, self.at[1] + dy
        inside = (self.MARGIN <= x < self.width - self.MARGIN and
                  self.MARGIN <= y < self.height - self.MARGIN)
        locked = "return document.pointerLockElement !== null;"
        if not inside and self.js(locked):
            self.xdotool("key", "Escape")  # the browser's own key lets the lock go at once
            wait_for("the pointer let go", STEP_DEADLINE, lambda: not self.js(locked))
            self.click(self.width // 2, self.height // 2)
            wait_for("the pointer captured again", STEP_DEADLINE, lambda: self.js(locked))
            x, y = self.at[0] + dx, self.at[1] + dy
        elif not inside:
            dx, dy = self.width // 2 - self.at[0], self.height // 2 - self.at[1]
            x, y = self.width // 2, self.height // 2
        self.xdotool("mousemove_relative", "--", dx * self.ratio, dy * self.ratio)
        self.at = [x, y]

    def key(self, name):
        self.xdotool("key", {"ArrowRight": "Right"}.get(name, name))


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

    def png(self, width, height, rgba, name):
        dump = os.path.join(self.out_dir, name + ".rgba")
        with open(dump, "wb") as file:
            file.write(rgba)
        path = os.path.join(self.out_dir, name + ".png")
        run = subprocess.run([self.program, "png", str(width), str(height), dump, path],
                             capture_output=True, text=True, timeout=STEP_DEADLINE)
        os.remove(dump)
        return path if run.returncode == 0 else f"(not kept: {run.stderr.strip()})"


def largest_scale(device_width, device_height):
    """The largest whole scale up to 16 whose screen still holds the view and the pointer's home
    row (1 when none does)."""
    fitting = [n for n in range(1, 17)
               if device_width // n >= FRAME_WIDTH and device_height // n > CURSOR_HOME[1]]
    return max(fitting, default=1)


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
    def __init__(self, browser, oracle, width, height, ratio, scale=None):
        """A window of width x height CSS pixels at `ratio` device pixels per CSS pixel; the page
        must pick `scale` (None: the largest that holds the view)."""
        self.browser = browser
        self.oracle = oracle
        self.ratio = ratio
        self.fixed_scale = scale
        self.set_window(width, height, ratio)
        self.screen = self.layout.screen  # the program's screen, kept for the whole run
        self.inside = [0, 0]  # the pointer's travel inside its screen pixel, device pixels
        self.last_view = None

    def set_window(self, width, height, ratio):
        self.width = width
        self.height = height
        self.ratio = ratio
        # The window's device pixels, as the browser rounds them.
        device = (int(width * ratio + 0.5), int(height * ratio + 0.5))
        scale = self.fixed_scale or largest_scale(*device)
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
                    getComputedStyle(canvas).imageRendering, canvas.dataset.scale | 0,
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
        the program sees a move: the virtual pointer moves in device pixels and stays on the
        program's screen, as a real one does; the screen pixel under it is the position the
        program sees; the travel inside a screen pixel stays through the return home."""
        scale = self.layout.scale
        limits = (self.screen[0] * scale - 1, self.screen[1] * scale - 1)
        device = [min(max(CURSOR_HOME[axis] * scale + self.inside[axis] + [dx, dy][axis] * self.ratio,
                          0), limits[axis]) for axis in (0, 1)]
        x, y = int(device[0] // scale), int(device[1] // scale)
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

    def relaid(self, label, width, height, ratio):
        """After the window changed to width x height CSS pixels at ratio: the last view again,
        whole, centred, at the new window's scale."""
        before = (self.layout.device, self.layout.scale)
        self.set_window(width, height, ratio)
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


# ----------------------------------------------------------------------------------------------
# Cases.

# What one browser fetches: the page, its loader and one of the two programs.
PAGES = ("index.html", "gallery.html", "explain.html")  # each loads one of the two programs
LOADER = "page_loader.js"  # every page's loader of its program
PAGE_FILES = {*PAGES, LOADER, "mirn.js", "mirn.wasm", "mirn-plain.js", "mirn-plain.wasm"}
PROGRAMS = {"with SIMD": ("mirn.js", "mirn.wasm"), "without SIMD": ("mirn-plain.js", "mirn-plain.wasm")}
PAGE_LIMIT = 128 * 1024  # bytes, uncompressed, fetched by any one browser


# WebAssembly as a browser without SIMD has it, for binaryen's validator (emscripten's own).
WASM_WITHOUT_SIMD = ["--mvp-features", "--enable-sign-ext", "--enable-mutable-globals",
                     "--enable-bulk-memory", "--enable-nontrapping-float-to-int"]


def valid_without_simd(path):
    wasm_opt = find_tool("MIRN_WASM_OPT", ["wasm-opt"], "wasm-opt (package binaryen)")
    run = subprocess.run([wasm_opt, *WASM_WITHOUT_SIMD, path, "-o", os.devnull],
                         capture_output=True, text=True, timeout=STEP_DEADLINE)
    return run.returncode == 0


def case_page_files(page, **_):
    names = set(os.listdir(page))
    if names != PAGE_FILES:
        raise Failure(f"{page} holds {sorted(names)}, expected exactly {sorted(PAGE_FILES)}")
    # The plain program must run where SIMD is missing; the other uses it (else the check is void).
    if not valid_without_simd(os.path.join(page, "mirn-plain.wasm")):
        raise Failure("mirn-plain.wasm uses WebAssembly features beyond those without SIMD")
    if valid_without_simd(os.path.join(page, "mirn.wasm")):
        raise Failure("mirn.wasm passes as WebAssembly without SIMD: it should use SIMD")
    sizes = {name: os.path.getsize(os.path.join(page, name)) for name in names}
    for html in PAGES:
        for kind, files in PROGRAMS.items():
            total = sizes[html] + sizes[LOADER] + sum(sizes[name] for name in files)
            say(f"a browser {kind} fetches {html} {sizes[html]}, {LOADER} {sizes[LOADER]}, "
                + ", ".join(f"{name} {sizes[name]}" for name in files)
                + f": {total} bytes ({total / 1024:.1f} KB) before compression")
            if total > PAGE_LIMIT:
                raise Failure(f"a browser {kind} fetches {total} bytes for {html}, more than "
                              f"{PAGE_LIMIT}")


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


# The program's runs: screen size in CSS pixels, device pixels per CSS pixel, the tick in the
# address (None: the world comes from the clock, and the address must name it), other parameters.
PROGRAM_RUNS = {"fixed_tick": (800, 600, 1, FIXED_TICK, ""),
                "clock_odd_size": (517, 333, 2, None, "note=kept")}


def emulates(browser, ratio):
    """Whether the browser can show a window at `ratio` device pixels per CSS pixel."""
    return browser.ratios is None or ratio in browser.ratios


def case_program_run(name, page, oracle, new_browser):
    width, height, ratio, tick, other = PROGRAM_RUNS[name]
    with session(page, new_browser) as (browser, server):
        if not emulates(browser, ratio):
            say(f"{ratio} device pixels per CSS pixel cannot be had here: {browser.ratios[0]}")
            ratio = browser.ratios[0]
        browser.window(width, height, ratio)
        run = Run(browser, oracle, width, height, ratio)
        query = "&".join(part for part in [other, f"tick={tick}" if tick is not None else ""] if part)
        url = server.base + ("?" + query if query else "")
        say(f"{url} at {width} x {height} CSS pixels, {ratio} device pixels per CSS pixel")
        tick = run.start(url, tick)
        if other:
            search = browser.js("return location.search;")
            if search != f"?{other}&tick={tick}":
                raise Failure(f"the address's query is {search!r}, expected '?{other}&tick={tick}'")
        names = fetched(browser)
        if "mirn-plain.wasm" in names or "mirn-plain.js" in names:
            raise Failure(f"a browser with SIMD fetched {names}: the plain program too")
        run.capture_pointer((width // 2, height // 2))
        run.steer()
        run.keys_and_end()


def refusal(name, value, least, largest):
    return (f"mirn cannot start: {name} must be a whole number from {least} to {largest}, not "
            f"\"{value}\".")


VIEWER_OPENER = "mirn cannot start: "


def case_address_values(page, new_browser, **_):
    """The table of address values (address_values.py) on the viewer: each refused value in one
    line with the program never started, each accepted one naming its world in the title."""
    with session(page, new_browser) as (browser, server):
        refused = 0
        for name, query, outcome in address_values.cases("tick"):
            browser.open(server.base + query)
            if isinstance(outcome, address_values.Refused):
                line = VIEWER_OPENER + outcome.reason
                wait_for(f"{name} ({query[:60]}): the line {line!r}", STEP_DEADLINE,
                         lambda: browser.line() == line)
                state = browser.js("var c = document.getElementById('screen');"
                                   "return [c.hidden, c.dataset.frames || '0', location.search];")
                if state[:2] != [True, "0"] or state[2] != query:
                    raise Failure(f"{name}: canvas hidden / frames / query are {state[:2]}, "
                                  f"{state[2][:60]!r}, expected [True, '0'] and the query as "
                                  "given: the program must not start")
                refused += 1
                continue
            # Read whole: the start-up names the world before it opens the display.
            title = f"mirn \u2014 world {outcome.tick}"
            wait_for(f"{name} ({query[:60]}): the title {title!r}", STEP_DEADLINE,
                     lambda: browser.js("return document.title;") == title)
            line = browser.line() or ""
            if line.startswith(VIEWER_OPENER):
                raise Failure(f"{name}: accepted, yet the page says {line!r}")
        say(f"{refused} address values refused with one line, the program never started; the "
            "others read whole")


def case_no_webassembly(page, new_browser, **_):
    with session(page, new_browser, wasm=False) as (browser, server):
        browser.open(server.base + "?tick=5")
        wait_for(f"without WebAssembly, the line {NO_WASM_LINE!r}", STEP_DEADLINE,
                 lambda: browser.line() == NO_WASM_LINE)
        if browser.js("return typeof WebAssembly;") != "undefined":
            raise Failure("the browser was started without WebAssembly but still has it")
        say("a browser without WebAssembly gets one line")


# Windows (CSS pixels, device pixels per CSS pixel, query) and the scale the page must pick.
SCALE_CHOICES = [
    ("laptop 1280 x 720", 1280, 720, 1, "", 3),
    ("full HD 1920 x 1080", 1920, 1080, 1, "", 5),
    ("4K 3840 x 2160", 3840, 2160, 1, "", 10),
    ("just holds the view and the home row at 3", 768, 603, 1, "", 3),
    ("one device pixel short of 3", 767, 603, 1, "", 2),
    ("one row short of 3", 768, 602, 1, "", 2),
    ("150%: 853 x 480 is 1279 x 720", 853, 480, 1.5, "", 3),
    ("125%: 1024 x 576 is 1280 x 720", 1024, 576, 1.25, "", 3),
    ("200%: 960 x 540 is 1920 x 1080", 960, 540, 2, "", 5),
    ("phone 390 x 844 at 3", 390, 844, 3, "", 4),
    ("designed look at 150%", 853, 480, 1.5, "scale=1", 1),
    ("fixed 2 at 200%", 640, 400, 2, "scale=2", 2),
]
TOO_LARGE_LINE = ("mirn could not start: cannot open a display: scale 4 is too large: a window "
                  "of 1280 x 720 device "
                  "pixels divided by 4 is 320 x 180, smaller than 256 x 201 (the view and the "
                  "pointer's home); the largest scale here is 3. Reload the page to try again.")


def case_scale_choice(page, oracle, new_browser):
    with session(page, new_browser) as (browser, server):
        view = oracle.frame(FIXED_TICK, CAMERA_START, CAMERA_START)
        for label, width, height, ratio, query, scale in SCALE_CHOICES:
            if not emulates(browser, ratio):
                say(f"{label}: not here, where the device pixel ratio is {browser.ratios}")
                continue
            browser.window(width, height, ratio)
            run = Run(browser, oracle, width, height, ratio, scale)
            browser.open(server.base + f"?tick={FIXED_TICK}" + (f"&{query}" if query else ""))
            wait_for(f"{label}: the first frame", START_DEADLINE, lambda: browser.frames() > 0)
            run.check_screen_setup()
            run.wait_for_screen(f"{label}: first screen", view)
            say(f"{label} ({ratio} device pixels per CSS pixel{', ' + query if query else ''}): "
                f"scale {scale}, every view pixel {scale} x {scale} device pixels, black around")
        browser.window(1280, 720, 1)
        browser.open(server.base + f"?tick={FIXED_TICK}&scale=4")
        wait_for(f"a scale too large, the line {TOO_LARGE_LINE!r}", STEP_DEADLINE,
                 lambda: browser.line() == TOO_LARGE_LINE)
        say("a fixed scale too large for the window is refused in one line")


def case_window_changes(page, oracle, new_browser):
    """A resize, a zoom and fullscreen mid-flight: the view whole and centred again each time at
    the new window's scale, the camera unchanged, the next move exact."""
    with session(page, new_browser) as (browser, server):
        browser.window(800, 600, 1)
        run = Run(browser, oracle, 800, 600, 1)
        run.start(server.base + f"?tick={FIXED_TICK}", FIXED_TICK)
        run.capture_pointer((400, 300))
        run.move("before the window changes", 25, -12)
        changes = [("a resize to 1920 x 1080", 1920, 1080, 1), ("a zoom to 200%", 960, 540, 2),
                   ("a phone turned", 390, 844, 3), ("a resize below the first window", 700, 500, 2),
                   ("a resize to a tall window", 500, 700, 1)]
        for label, width, height, ratio in changes:
            if not emulates(browser, ratio):
                say(f"{label}: not here, where the device pixel ratio is {browser.ratios}")
                continue
            browser.window(width, height, ratio)
            run.relaid(label, width, height, ratio)
            run.move(f"after {label}", 13, -21)
            say(f"after {label}: scale {run.layout.scale}, the view at ({run.layout.left}, "
                f"{run.layout.top}), the next move exact")
        last = (640, 360, 2) if emulates(browser, 2) else (1280, 720, 1)
        centre = (last[0] // 2, last[1] // 2)
        browser.window(*last)
        run.relaid("back to 1280 x 720 device pixels", *last)
        # The button on the black around the view asks for fullscreen, a double-click too; neither
        # ends the program or draws a frame.
        button = browser.js("var b = document.getElementById('fullscreen').getBoundingClientRect();"
                            "return [b.left + b.width / 2, b.top + b.height / 2];")
        browser.js("document.exitPointerLock();")
        wait_for("the line asking for a click", STEP_DEADLINE, lambda: browser.line() == CLICK_LINE)
        browser.click(*button)
        wait_for("fullscreen after the button", STEP_DEADLINE, lambda: browser.js(
            "return document.fullscreenElement === document.documentElement;"))
        browser.js("document.exitFullscreen();")
        wait_for("fullscreen left", STEP_DEADLINE,
                 lambda: browser.js("return document.fullscreenElement === null;"))
        if browser.double_click_fullscreen:
            # At the viewport's centre: the first click asks for the lock, and Firefox, granting
            # it, puts the pointer at the centre; from anywhere else that return can arrive as a
            # movement (seen on a loaded 2-core machine) and steer before the lock is let go.
            browser.double_click(*centre)
            wait_for("fullscreen after a double-click", STEP_DEADLINE, lambda: browser.js(
                "return document.fullscreenElement === document.documentElement;"))
            browser.js("document.exitFullscreen();")
        else:
            say("no double-click fullscreen here: the button's alone is checked")
        wait_for("fullscreen left", STEP_DEADLINE,
                 lambda: browser.js("return document.fullscreenElement === null;"))
        if browser.line() not in (CLICK_LINE, ""):
            raise Failure(f"after fullscreen the line says {browser.line()!r}")
        # Whatever window fullscreen left behind (an emulated one may be lost), the view follows.
        browser.window(*last)
        run.relaid("after fullscreen", *last)
        run.capture_pointer(centre)
        run.move("after fullscreen", -9, 4)
        say("the fullscreen button and a double-click enter fullscreen; the program goes on")
        run.end()


# Counts the page's requests for the pointer lock.
COUNT_LOCK_REQUESTS = """window.lockRequests = 0;
    var request = Element.prototype.requestPointerLock;
    Element.prototype.requestPointerLock = function () {
        window.lockRequests += 1;
        return request.apply(this, arguments);
    };"""


def case_touch(page, oracle, new_browser):
    """A phone: touch, no pointer lock; a drag steers exactly, a tap ends nothing."""
    with session(page, new_browser) as (browser, server):
        browser.window(390, 844, 3)
        browser.touch_device()
        browser.before_page(COUNT_LOCK_REQUESTS)
        run = Run(browser, oracle, 390, 844, 3)
        browser.open(server.base + f"?tick={FIXED_TICK}")
        wait_for("the first frame", START_DEADLINE, lambda: browser.frames() > 0)
        run.tick = FIXED_TICK
        run.camera = [CAMERA_START, CAMERA_START]
        run.wait_for_screen("first screen", oracle.frame(FIXED_TICK, *run.camera))
        wait_for(f"the line {TOUCH_LINE!r}", STEP_DEADLINE, lambda: browser.line() == TOUCH_LINE)
        browser.tap(195, 300)
        finger = [195, 400]

        def drag(dx, dy):
            browser.touch("touchStart", *finger)
            finger[0] += dx
            finger[1] += dy
            browser.touch("touchMove", *finger)
            browser.touch("touchEnd", *finger)

        for label, dx, dy in [("drag right-up", 30, -20), ("drag back", -31, 22),
                              ("one up", 0, -1), ("long drag", 150, -300)]:
            run.move(label, dx, dy, drag)
            finger[:] = [195, 400]
        asked = browser.js("return [window.lockRequests, document.pointerLockElement === null];")
        if asked != [0, True]:
            raise Failure(f"a touch device asked for the pointer lock (requests, none held): {asked}")
        say("a tap ends nothing and asks no pointer lock; each drag moves the view exactly")


LONG_TICK = "9" * 30


def check_line_fits(browser, label, width):
    box = browser.js("""
        var line = document.getElementById('line');
        var box = line.getBoundingClientRect();
        return [box.left, box.right, line.scrollWidth <= line.clientWidth, innerWidth,
                Math.round(box.height)];""")
    if box[0] < 0 or box[1] > box[3] or not box[2]:
        raise Failure(f"{label} at {width} CSS pixels: the line runs from {box[0]} to {box[1]} in "
                      f"a window {box[3]} wide (its text fits inside: {box[2]})")
    say(f"{label} at {width} CSS pixels: the line fits, {box[4]} CSS pixels high")


def case_missing_wasm(page, new_browser, **_):
    """The page without its .wasm: one plain line; it and the longest refusal wrap within a
    window down to 320 CSS pixels wide."""
    with tempfile.TemporaryDirectory(prefix="mirn-page-") as copy:
        for name in os.listdir(page):
            if name != "mirn.wasm":
                shutil.copy(os.path.join(page, name), copy)
        cases = [(copy, "missing mirn.wasm", "?tick=5", "mirn could not load mirn.wasm: 404"),
                 (page, "a long bad tick", "?tick=" + LONG_TICK,
                  refusal("tick", LONG_TICK, 0, 4294967295))]
        for folder, label, query, line in cases:
            with session(folder, new_browser) as (browser, server):
                ratio = 2 if emulates(browser, 2) else 1
                for width in (max(320, browser.narrowest), 800):
                    browser.window(width, 568, ratio)
                    browser.open(server.base + query)
                    wait_for(f"{label}: the line {line!r}", STEP_DEADLINE,
                             lambda: browser.line() == line)
                    check_line_fits(browser, label, width)


def case_plain_program(page, oracle, new_browser):
    """A browser with WebAssembly but without its SIMD extension: the plain program, exact."""
    with session(page, new_browser, simd=False) as (browser, server):
        browser.window(800, 600, 1)
        run = Run(browser, oracle, 800, 600, 1)
        run.start(server.base + f"?tick={FIXED_TICK}", FIXED_TICK)
        names = fetched(browser)
        if "mirn-plain.wasm" not in names or "mirn.wasm" in names or "mirn.js" in names:
            raise Failure(f"without SIMD the browser fetched {names}, expected the plain program only")
        run.capture_pointer((400, 300))
        run.steer()
        run.end()
        say(f"without SIMD the page fetched {', '.join(names)}; every frame exact")


CASES = {"page_files": case_page_files, "address_values": case_address_values,
         "no_webassembly": case_no_webassembly, "scale_choice": case_scale_choice,
         "window_changes": case_window_changes, "touch": case_touch,
         "missing_wasm": case_missing_wasm, "plain_program": case_plain_program,
         **{name: functools.partial(case_program_run, name) for name in PROGRAM_RUNS}}

# The other engines run every case that drives a browser, but touch (Chromium's touch emulation)
# and page_files (no browser); their tests are named ENGINE_CASE.
OTHER_ENGINES = ["firefox", "webkit"]
ENGINE_CASES = {"chromium": list(CASES),
                **{engine: [name for name in CASES if name not in ("page_files", "touch")]
                   for engine in OTHER_ENGINES}}
LISTED = {**{name: ("chromium", name) for name in ENGINE_CASES["chromium"]},
          **{f"{engine}_{name}": (engine, name) for engine in OTHER_ENGINES
             for name in ENGINE_CASES[engine]}}


def chromium_maker():
    import_selenium()
    chromium = find_tool("MIRN_CHROMIUM", ["chromium", "chromium-browser"], "chromium")
    chromedriver = find_tool("MIRN_CHROMEDRIVER", ["chromedriver"],
                             "chromedriver (package chromium-driver)")
    return lambda **options: Browser(chromium, chromedriver, **options)


def firefox_maker():
    node = find_tool("MIRN_NODE", ["node", "nodejs"], "node")
    find_tool("MIRN_FIREFOX", ["firefox-esr"], "firefox-esr")
    if not os.path.isdir(os.path.join(HERE, "node_modules", "puppeteer-core")):
        raise Failure(f"puppeteer-core is not in {HERE}/node_modules: {INSTALL} (runs npm ci there)")
    return lambda **options: FirefoxBrowser(node, **options)


def webkit_maker():
    import_selenium()
    tools = {"Xvfb": find_tool("MIRN_XVFB", ["Xvfb"], "Xvfb (package xvfb)"),
             "xdotool": find_tool("MIRN_XDOTOOL", ["xdotool"], "xdotool"),
             "WebKitWebDriver": find_tool("MIRN_WEBKIT_DRIVER", ["WebKitWebDriver"],
                                          "WebKitWebDriver (package webkit2gtk-driver)")}
    browsers = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    if not browsers:
        raise Failure(f"WebKitGTK's MiniBrowser is missing: {INSTALL}")
    tools["MiniBrowser"] = browsers[-1]
    return lambda **options: WebKitBrowser(tools, **options)


MAKERS = {"chromium": chromium_maker, "firefox": firefox_maker, "webkit": webkit_maker}


def list_cases(names):
    """The --list action: prints the cases' names, one a line, and ends; the build registers one
    test each."""

    class ListCases(argparse.Action):
        def __init__(self, **kwargs):
            super().__init__(nargs=0, default=argparse.SUPPRESS, **kwargs)

        def __call__(self, parser, namespace, values, option_string=None):
            print("\n".join(names))
            parser.exit()

    return ListCases


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action=list_cases(LISTED),
                        help="print the cases' names and end")
    parser.add_argument("--page", required=True, help="the page folder (build/web)")
    parser.add_argument("--oracle", required=True, help="mirn-view-oracle")
    parser.add_argument("--out", required=True, help="folder for failure pictures")
    parser.add_argument("case", choices=sorted(LISTED))
    options = parser.parse_args()
    try:
        if os.path.exists(options.out):
            shutil.rmtree(options.out)
        os.makedirs(options.out)
        if not os.path.isfile(os.path.join(options.page, "index.html")):
            raise Failure(f"{options.page} has no index.html: {BUILD_PAGE}")
        engine, case = LISTED[options.case]
        new_browser = MAKERS[engine]() if case != "page_files" else None
        oracle = Oracle(options.oracle, options.out)
        CASES[case](page=options.page, oracle=oracle, new_browser=new_browser)
    except Failure as failure:
        say(f"FAILED: {failure}")
        return 1
    say("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
