#!/usr/bin/python3
"""The three browser engines the tests drive, each behind the same calls: Chromium through
chromium-driver, Firefox through firefox_driver.js, WebKitGTK through WebKitWebDriver on an Xvfb
display of its own."""

import base64
import glob
import importlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from browser_common import HERE, INSTALL, POLL, STEP_DEADLINE, Failure, find_tool, wait_for


def import_selenium():
    try:
        for module in ("selenium.webdriver.chrome.options", "selenium.webdriver.chrome.service",
                       "selenium.webdriver.common.action_chains"):
            importlib.import_module(module)
    except ImportError as error:
        raise Failure(f"python3-selenium is missing under {sys.executable} ({error}): {INSTALL}")


# ----------------------------------------------------------------------------------------------
# The browser.


def start_xvfb(tools, width, height):
    """A private Xvfb of one width x height screen, and the display it took (":N")."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen([tools["Xvfb"], "-displayfd", str(write_end), "-screen", "0",
                             f"{width}x{height}x24", "-noreset", "-nolisten", "tcp"],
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
        xvfb.kill()
        raise Failure("Xvfb did not say which display it took")
    return xvfb, ":" + number.decode().strip()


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
        self.touching = False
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

    def window(self, width, height, ratio, mobile=False):
        """The window's size in CSS pixels and its device pixels per CSS pixel, at once; mobile: a
        phone's or a tablet's, its page laid out to the device's width (the page's viewport
        tag), with touch."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
        if mobile:
            self.touch_device()
        elif self.touching:
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
            self.touching = False

    def touch_device(self):
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.touching = True

    def screenshot(self):
        """The viewport as PNG bytes, one pixel a device pixel."""
        return base64.b64decode(self.cdp("Page.captureScreenshot", {"format": "png"})["data"])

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
        """Presses and releases a key by its DOM name ("Enter", "q", "ArrowUp"), or one held with
        modifiers ("Alt+q")."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        special = {"Enter": Keys.ENTER, "Backspace": Keys.BACKSPACE, "Tab": Keys.TAB,
                   "Delete": Keys.DELETE, "Escape": Keys.ESCAPE, "ArrowRight": Keys.ARROW_RIGHT,
                   "ArrowLeft": Keys.ARROW_LEFT, "ArrowUp": Keys.ARROW_UP,
                   "ArrowDown": Keys.ARROW_DOWN, "Shift": Keys.SHIFT, "Control": Keys.CONTROL,
                   "Alt": Keys.ALT, **{f"F{n}": getattr(Keys, f"F{n}") for n in range(1, 13)}}
        *held, last = name.split("+") if len(name) > 1 else [name]
        chain = ActionChains(self.driver)
        for modifier in held:
            chain.key_down(special[modifier])
        chain.send_keys(special.get(last, last))
        for modifier in reversed(held):
            chain.key_up(special[modifier])
        chain.perform()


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

    def window(self, width, height, ratio, mobile=False):
        if mobile:
            raise Failure("Firefox here emulates no phone (touch and a mobile viewport)")
        self.width, self.height = width, height
        self.call("window", width=width, height=height, ratio=ratio)

    def screenshot(self):
        return base64.b64decode(self.call("screenshot"))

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
        self.xvfb, self.display = start_xvfb(tools, 3900, 2300)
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

    def before_page(self, script):
        raise Failure("WebKitWebDriver runs no script before a page's own")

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

    def screenshot(self):
        return base64.b64decode(self.driver.get_screenshot_as_base64())

    def window(self, width, height, ratio, mobile=False):
        if mobile:
            raise Failure("WebKit here emulates no phone (touch and a mobile viewport)")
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
        (the program's pointer stays where it was)."""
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

    # X's names for the DOM's.
    X_KEYS = {"Enter": "Return", "Backspace": "BackSpace", "ArrowRight": "Right",
              "ArrowLeft": "Left", "ArrowUp": "Up", "ArrowDown": "Down", "Shift": "Shift_L",
              "Control": "Control_L", "Alt": "Alt_L", " ": "space", "Alt+q": "alt+q"}

    def key(self, name):
        self.xdotool("key", self.X_KEYS.get(name, name))


class XScreen:
    """An Xvfb display of its own, width x height, with real X input through xdotool."""

    def __init__(self, tools, width, height):
        self.tools = tools
        self.xvfb, self.display = start_xvfb(tools, width, height)

    def xdotool(self, *arguments):
        run = subprocess.run([self.tools["xdotool"], *map(str, arguments)],
                             env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                             text=True, timeout=STEP_DEADLINE)
        if run.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, arguments))}: {run.stderr.strip()}")

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait()


class ZoomingBrowser:
    """What the zoom cases need of a headful browser filling an X screen of its own: the page's
    zoom through the browser's own keys (Ctrl+Plus, Ctrl+Minus) and the pointer through real X
    input, in the X screen's pixels (the device pixels: one per CSS pixel at 100%)."""

    def zoom(self, key):
        self.screen.xdotool("key", key)

    def pointer_to(self, x, y):
        self.screen.xdotool("mousemove", x, y)

    def click_at(self, x, y):
        self.screen.xdotool("mousemove", x, y, "click", "1")

    def pointer_by(self, dx, dy):
        self.screen.xdotool("mousemove_relative", "--", dx, dy)

    def press(self, key):
        self.screen.xdotool("key", key)


class ZoomChromium(ZoomingBrowser, Browser):
    """Chromium headful in kiosk mode on an Xvfb screen of its own."""

    def __init__(self, chromium, chromedriver, tools):
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service

        self.screen = XScreen(tools, 1280, 720)
        self.profile = tempfile.mkdtemp(prefix="mirn-chromium-")
        options = Options()
        options.binary_location = chromium
        for argument in ["--kiosk", "--window-position=0,0", "--window-size=1280,720",
                         "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--disable-quic",
                         f"--user-data-dir={self.profile}"] + (
                             ["--no-sandbox"] if os.geteuid() == 0 else []):
            options.add_argument(argument)
        # No bar saying the browser is automated: the page has the whole screen.
        options.add_experimental_option("excludeSwitches", ["enable-automation"])
        environment = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.screen.display
        try:
            self.driver = webdriver.Chrome(options=options, service=Service(chromedriver))
        except Exception as error:
            self.screen.close()
            shutil.rmtree(self.profile, ignore_errors=True)
            raise Failure(f"cannot start {chromium} on {self.screen.display}: {error}")
        finally:
            if environment is None:
                os.environ.pop("DISPLAY", None)
            else:
                os.environ["DISPLAY"] = environment
        self.driver.set_script_timeout(STEP_DEADLINE)
        self.touching = False

    def close(self):
        try:
            Browser.close(self)
        finally:
            self.screen.close()


class ZoomFirefox(ZoomingBrowser, FirefoxBrowser):
    """firefox-esr headful in kiosk mode on an Xvfb screen of its own (firefox_driver.js)."""

    def __init__(self, node, tools):
        self.screen = XScreen(tools, 1280, 720)
        self.width, self.height = 1280, 720
        environment = dict(os.environ, NODE_PATH=os.path.join(HERE, "node_modules"),
                           DISPLAY=self.screen.display, MIRN_FIREFOX_HEADFUL="1")
        try:
            self.process = subprocess.Popen([node, os.path.join(HERE, "firefox_driver.js")],
                                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            text=True, env=environment, cwd=HERE)
        except OSError as error:
            self.screen.close()
            raise Failure(f"cannot start {node} firefox_driver.js: {error}")

    def close(self):
        try:
            FirefoxBrowser.close(self)
        finally:
            self.screen.close()


def x_tools():
    return {"Xvfb": find_tool("MIRN_XVFB", ["Xvfb"], "Xvfb (package xvfb)"),
            "xdotool": find_tool("MIRN_XDOTOOL", ["xdotool"], "xdotool")}


def zoom_chromium_maker():
    import_selenium()
    chromium = find_tool("MIRN_CHROMIUM", ["chromium", "chromium-browser"], "chromium")
    chromedriver = find_tool("MIRN_CHROMEDRIVER", ["chromedriver"],
                             "chromedriver (package chromium-driver)")
    tools = x_tools()
    return lambda **options: ZoomChromium(chromium, chromedriver, tools)


def zoom_firefox_maker():
    node = find_tool("MIRN_NODE", ["node", "nodejs"], "node")
    find_tool("MIRN_FIREFOX", ["firefox-esr"], "firefox-esr")
    if not os.path.isdir(os.path.join(HERE, "node_modules", "puppeteer-core")):
        raise Failure(f"puppeteer-core is not in {HERE}/node_modules: {INSTALL} (runs npm ci there)")
    tools = x_tools()
    return lambda **options: ZoomFirefox(node, tools)


# Headful browsers whose page zoom the browser's own keys change (the zoom cases).
ZOOM_MAKERS = {"chromium": zoom_chromium_maker, "firefox": zoom_firefox_maker}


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
