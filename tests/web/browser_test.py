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
mirn-view-oracle (the reference renderer). This file holds the cases; the engines are in
browser_engines.py, the page's server, expected screens and one run of the program in
page_model.py, what they all share in browser_common.py. Cases:

  page_files      the folder holds exactly the pages (viewer, gallery, explainer), their loader,
                  the web app's manifest, icons and service worker, and the two programs they
                  share (with and without SIMD), the plain one uses no SIMD, and what any one
                  browser fetches for any page is within PAGE_LIMIT bytes before compression;
                  sizes are printed
  idle_timers     no timer or animation frame of the page's pending while the program waits,
                  after the first frame and after a move (not in WebKit, whose driver runs no
                  script before the page's)
  offline         the three pages visited once, the server stopped: each opens again, the
                  viewer's first view exact; the bytes the browser fetched on the visit printed
                  and within PAGE_LIMIT (Chromium only)
  fixed_tick      800 x 600, ?tick=3000000001: first frame (drawn once), steering, keys, the end
  clock_odd_size  517 x 333 at two device pixels per CSS pixel, no tick: the address and the
                  title name the world shown, then the same steering, keys and end
  clock_odd_size_ratio_1  the same at one device pixel per CSS pixel (WebKit's, in place of
                  clock_odd_size, which it cannot give)
  scale_choice    the scale picked for a table of windows and device pixel ratios, ?scale=
  window_changes  resizes, zooms (also to 150%), a turned phone and fullscreen mid-flight, each
                  with an exact move
  touch           touch drags steer exactly; no pointer lock (Chromium's touch emulation only)
  plain_program   a browser without SIMD runs the plain program, and fetches only it
  missing_wasm    the page without mirn.wasm says so in one line; lines wrap within 320 pixels
  address_values  the table of address values (address_values.py, the gallery's and the
                  explainer's too): each bad ?tick= or ?scale= refused in one line, each good one
                  read
  no_webassembly  a browser without WebAssembly gets one line

What a driver cannot do is left out there and said (moves past the viewport's edge in Firefox
and WebKit, device pixel ratios other than 1 and windows narrower than 447 pixels in WebKit); a
case named for what a driver cannot give is not listed for it, and fails if run there.
Every wait polls something observable with a deadline; nothing else is skipped: a missing
browser, driver, module or page is a failure that says what to install or build. On failure the
canvas is kept as a PNG file in the output folder.

Runs under Debian's Python (/usr/bin/python3), where python3-selenium is installed.
"""

import base64
import functools
import os
import shutil
import subprocess
import sys
import tempfile
import time

from browser_common import (CAMERA_START, CLICK_LINE, ENDED_LINE, START_DEADLINE,
                            STEP_DEADLINE,
                            NO_WASM_LINE, TOUCH_LINE, Failure, find_tool, run_cases, say, wait_for)
from browser_engines import MAKERS, ZOOM_MAKERS
import address_values
from page_model import Layout, Oracle, Run, fetched, session

FIXED_TICK = 3000000001  # above 16 bits: build_world keeps 0x5E01, so world 24065


# ----------------------------------------------------------------------------------------------
# Cases.

# What one browser fetches: the page, its loader and one of the two programs.
PAGES = ("index.html", "gallery.html", "explain.html")  # each loads one of the two programs
LOADER = "page_loader.js"  # every page's loader of its program
# What every page fetches besides its own and the loader: the web app's manifest and the service
# worker that keeps the pages for visits without the network; the icons the manifest names are
# fetched only where the page is installed.
INSTALLED = ("manifest.json", "service_worker.js")
ICONS = ("mirn-192.png", "mirn-512.png")
PAGE_FILES = {*PAGES, LOADER, *INSTALLED, *ICONS, "mirn.js", "mirn.wasm", "mirn-plain.js",
              "mirn-plain.wasm"}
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
            fetched_files = (html, LOADER, *INSTALLED, *files)
            total = sum(sizes[name] for name in fetched_files)
            say(f"a browser {kind} fetches "
                + ", ".join(f"{name} {sizes[name]}" for name in fetched_files)
                + f": {total} bytes ({total / 1024:.1f} KB) before compression")
            if total > PAGE_LIMIT:
                raise Failure(f"a browser {kind} fetches {total} bytes for {html}, more than "
                              f"{PAGE_LIMIT}")


# The program's runs: screen size in CSS pixels, device pixels per CSS pixel, the tick in the
# address (None: the world comes from the clock, and the address must name it), other parameters,
# and the scale the page must pick (by hand: the largest whose screen holds 256 x 201).
PROGRAM_RUNS = {
    # 800 x 600: 400 x 300 at 2; at 3, 266 x 200 leaves no row for the pointer's home.
    "fixed_tick": (800, 600, 1, FIXED_TICK, "", 2),
    # 1034 x 666 device pixels: at 3, 344 x 222 leaves the view 33 rows from the top, short of the
    # bar's 56; at 2, 517 x 333 leaves 132.
    "clock_odd_size": (517, 333, 2, None, "note=kept", 2),
    # WebKit's own run at the one device pixel ratio it gives here: 517 x 333 at 1; at 2, 258 x 166.
    "clock_odd_size_ratio_1": (517, 333, 1, None, "note=kept", 1),
}


def emulates(browser, ratio):
    """Whether the browser can show a window at `ratio` device pixels per CSS pixel."""
    return browser.ratios is None or ratio in browser.ratios


def case_program_run(name, page, oracle, new_browser):
    width, height, ratio, tick, other, scale = PROGRAM_RUNS[name]
    with session(page, new_browser) as (browser, server):
        browser.window(width, height, ratio)  # fails where the ratio cannot be had
        run = Run(browser, oracle, width, height, ratio, scale)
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
        served = list(server.served)
        say(f"served to the browser by the first frame: "
            f"{', '.join(f'{name} {size}' for name, size in served)}: "
            f"{sum(size for _, size in served)} bytes")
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


# Windows (CSS pixels, device pixels per CSS pixel, query) and the scale the page must pick, by
# hand: the largest whose screen holds 256 x 201 and whose view, centred, leaves the controls
# their room (web/page_layout.h): 28 CSS pixels above it for the bar (56 in windows narrower than
# 420) and 44 below for the line, or else a column of 150 on each side; where no scale leaves it,
# the largest that holds 256 x 201.
SCALE_CHOICES = [
    # 426 x 240 at 3: the view 60 rows down, 60 below it.
    ("laptop 1280 x 720", 1280, 720, 1, "", 3),
    # 384 x 216 at 5: 40 rows above and below, but 320 columns beside it.
    ("full HD 1920 x 1080", 1920, 1080, 1, "", 5),
    ("4K 3840 x 2160", 3840, 2160, 1, "", 10),
    # At 3 the view and the home row fit (256 x 201) but 0 rows above the view: 2.
    ("holds the least screen at 3, no room", 768, 603, 1, "", 2),
    ("one device pixel short of the least screen at 3", 767, 603, 1, "", 2),
    ("one row short of the least screen at 3", 768, 602, 1, "", 2),
    # 300 x 227 at 3: the view 39 rows down and 44 rows above the bottom, exactly the line's band.
    ("the bands exactly clear at 3", 900, 683, 1, "", 3),
    ("the line's band one row short at 3", 900, 682, 1, "", 2),
    # 356 x 213 at 3: 150 columns each side, exactly a column; the bands are not clear.
    ("the columns exactly clear at 3", 1068, 640, 1, "", 3),
    ("the columns one pixel short at 3", 1067, 640, 1, "", 2),
    # 840 x 800 device pixels, 280 x 266 at 3: 99 rows above the view hold the one-row bar (56)
    # but not the two rows a window narrower than 420 CSS pixels takes (112).
    ("one bar row at 420 CSS pixels wide", 420, 400, 2, "", 3),
    ("two bar rows at 419 CSS pixels wide", 419, 400, 2, "", 2),
    ("150%: 853 x 480 is 1279 x 720", 853, 480, 1.5, "", 3),
    ("125%: 1024 x 576 is 1280 x 720", 1024, 576, 1.25, "", 3),
    ("200%: 960 x 540 is 1920 x 1080", 960, 540, 2, "", 5),
    ("phone 390 x 844 at 3", 390, 844, 3, "", 4),
    ("designed look at 150%", 853, 480, 1.5, "scale=1", 1),
    ("fixed 2 at 200%", 640, 400, 2, "scale=2", 2),
]
# 1280 x 720 divided by 4 is 320 x 180; the largest scale whose screen holds 256 x 201 is 3.
TOO_LARGE_LINE = "This window is too small for scale 4; the largest that fits is 3."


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
        # A scale too large: one plain line, and the page starts by itself once the window holds
        # it; after a shrink that leaves too little, the line again instead of a view cut off,
        # and the view again when the window grows back.
        browser.window(1280, 720, 1)
        browser.open(server.base + f"?tick={FIXED_TICK}&scale=4")
        wait_for(f"a scale too large, the line {TOO_LARGE_LINE!r}", STEP_DEADLINE,
                 lambda: browser.line() == TOO_LARGE_LINE)
        if browser.frames() != 0:
            raise Failure("a scale too large drew a frame before the window held it")
        check_line_fits(browser, "the line for a scale too large", 1280)
        # 1280 x 820 at 4 is 320 x 205: the view at (128, 8).
        browser.window(1280, 820, 1)
        run = Run(browser, oracle, 1280, 820, 1, 4)
        wait_for("the first frame once the window holds scale 4", START_DEADLINE,
                 lambda: browser.frames() > 0)
        run.wait_for_screen("started by itself at scale 4", view)
        wait_for("the line asking for a click", STEP_DEADLINE, lambda: browser.line() == CLICK_LINE)
        browser.window(1280, 720, 1)
        wait_for(f"after a shrink, the line {TOO_LARGE_LINE!r}", STEP_DEADLINE,
                 lambda: browser.line() == TOO_LARGE_LINE)
        hidden = browser.js("return getComputedStyle(document.getElementById('screen')).visibility;")
        if hidden != "hidden":
            raise Failure(f"after a shrink below scale 4 the cut view still shows ({hidden})")
        browser.window(1280, 820, 1)
        run.relaid("grown back", 1280, 820, 1, 4)
        wait_for("the line asking for a click again", STEP_DEADLINE,
                 lambda: browser.line() == CLICK_LINE)
        say("a fixed scale too large for the window is said in one line; the page starts by "
            "itself when the window holds it, and says so again after a shrink")


def case_window_changes(page, oracle, new_browser):
    """A resize, a zoom and fullscreen mid-flight: the view whole and centred again each time at
    the new window's scale, the camera unchanged, the next move exact."""
    with session(page, new_browser) as (browser, server):
        browser.window(800, 600, 1)
        run = Run(browser, oracle, 800, 600, 1, 2)
        run.start(server.base + f"?tick={FIXED_TICK}", FIXED_TICK)
        run.capture_pointer((400, 300))
        run.move("before the window changes", 25, -12)
        # The new window (CSS pixels, device pixels per CSS pixel) and the scale it must get, by
        # hand: the largest whose screen holds 256 x 201 and leaves the controls their room (as in
        # SCALE_CHOICES).
        changes = [("a resize to 1920 x 1080", 1920, 1080, 1, 5),  # 384 x 216 (columns beside)
                   ("a zoom to 200%", 960, 540, 2, 5),  # the same 1920 x 1080 device pixels
                   ("a phone turned", 390, 844, 3, 4),  # 1170 x 2532: 292 x 633; at 5, 234 wide
                   # 1400 x 1000: 350 x 250 at 4; at 5, 280 x 200 leaves no row for the home.
                   ("a resize below the first window", 700, 500, 2, 4),
                   # 1280 x 720 device pixels, 426 x 240 at 3; the moves' halves of a device pixel
                   # are carried on from here.
                   ("a zoom to 150%", 853, 480, 1.5, 3),
                   # At 2, 250 wide. (Last, so that the window below is a change: fullscreen may
                   # pass through other sizes, which put the pointer on its pixel's corner.)
                   ("a resize to a tall window", 500, 700, 1, 1)]
        for label, width, height, ratio, scale in changes:
            if not emulates(browser, ratio):
                say(f"{label}: not here, where the device pixel ratio is {browser.ratios}")
                continue
            browser.window(width, height, ratio)
            run.relaid(label, width, height, ratio, scale)
            # Two moves: at 150% their halves of a device pixel add up to a whole one.
            run.move(f"after {label}", 13, -21)
            run.move(f"after {label}, once more", 13, -21)
            say(f"after {label}: scale {run.layout.scale}, the view at ({run.layout.left}, "
                f"{run.layout.top}), the next move exact")
        # 1280 x 720 device pixels: at 3 (426 x 240) 60 rows above the view hold the bar at 1 device
        # pixel per CSS pixel, not at 2 (56 CSS pixels, 112 device pixels); at 2, 160 rows.
        last = (640, 360, 2, 2) if emulates(browser, 2) else (1280, 720, 1, 3)
        centre = (last[0] // 2, last[1] // 2)
        browser.window(*last[:3])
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
        browser.window(*last[:3])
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
        run = Run(browser, oracle, 390, 844, 3, 4)  # 1170 x 2532: 292 x 633 at 4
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
        run = Run(browser, oracle, 800, 600, 1, 2)  # 400 x 300 at 2
        run.start(server.base + f"?tick={FIXED_TICK}", FIXED_TICK)
        names = fetched(browser)
        if "mirn-plain.wasm" not in names or "mirn.wasm" in names or "mirn.js" in names:
            raise Failure(f"without SIMD the browser fetched {names}, expected the plain program only")
        run.capture_pointer((400, 300))
        run.steer()
        run.end()
        say(f"without SIMD the page fetched {', '.join(names)}; every frame exact")


# Keys by their DOM names: those that give a character end the program (Enter, Backspace and Tab
# among them, as on Windows), the others leave it running, with Alt held too (no character).
ENDING_KEYS = ["Enter", "Backspace", "Tab", "q", "7", " "]
KEEPING_KEYS = ["Delete", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "F2", "Shift",
                "Control", "Alt", "Alt+q"]


def case_keys(page, oracle, new_browser):
    """The driver's key table by the browser's own key names: every key that gives a character
    ends the program, every other leaves it running (it still draws on a change of the window)."""
    with session(page, new_browser) as (browser, server):
        browser.window(800, 600, 1)
        def started():
            browser.open(server.base + f"?tick={FIXED_TICK}")
            wait_for("the line asking for a click", START_DEADLINE,
                     lambda: browser.line() == CLICK_LINE)
            # The keys go to the page (WebKit's X keys otherwise go to its address bar): a click
            # on it, which captures the pointer.
            browser.click(400, 300)
            wait_for("the pointer captured", STEP_DEADLINE, lambda: browser.js(
                "return document.pointerLockElement !== null;"))

        for key in ENDING_KEYS:
            started()
            browser.key(key)
            wait_for(f"the line saying mirn has ended, after the key {key!r}", STEP_DEADLINE,
                     lambda: browser.line() == ENDED_LINE)
        started()
        for key in KEEPING_KEYS:
            browser.key(key)
        # The program handles its input in order: a change of the window after the keys is drawn
        # only when none of them ended it.
        frames = browser.frames()
        browser.window(820, 600, 1)
        wait_for(f"a frame for the change of the window after {', '.join(KEEPING_KEYS)}",
                 STEP_DEADLINE, lambda: browser.frames() > frames or browser.line() == ENDED_LINE)
        if browser.line() == ENDED_LINE:
            raise Failure(f"one of {KEEPING_KEYS} ended the program")
        browser.key("q")
        wait_for("the line saying mirn has ended, after q", STEP_DEADLINE,
                 lambda: browser.line() == ENDED_LINE)
        say(f"{', '.join(map(repr, ENDING_KEYS))} each end the program; "
            f"{', '.join(KEEPING_KEYS)} do not")


def case_small_window_scale_one(page, oracle, new_browser):
    """?scale=1, the designed look, on windows smaller than the least screen (256 x 201): the
    program starts, its view cut about equally on both sides as the shell halves, black around.
    The pointer's home (200, 200) lies off such a screen: the program's pointer is held on its
    last row or column, and the start's return home steers that far once."""
    with session(page, new_browser) as (browser, server):
        # Below the least screen's height (home held on row 179: 21 steps forward), and (where the
        # driver gives it) narrower than the view (home held on column 199: one step left).
        windows = [(max(300, browser.narrowest), 180, (CAMERA_START, CAMERA_START + 21)),
                   (200, 300, (CAMERA_START - 1, CAMERA_START))]
        for width, height, camera in windows:
            view = oracle.frame(FIXED_TICK, *camera)
            if width < browser.narrowest:
                say(f"{width} x {height}: not here, where windows are no narrower than "
                    f"{browser.narrowest}")
                continue
            browser.window(width, height, 1)
            browser.open(server.base + f"?tick={FIXED_TICK}&scale=1")
            wait_for(f"{width} x {height} at ?scale=1: the first frame", START_DEADLINE,
                     lambda: browser.frames() > 0 or browser.line() not in ("", CLICK_LINE,
                                                                            "Starting mirn\u2026"))
            if browser.frames() == 0:
                raise Failure(f"{width} x {height} at ?scale=1: the page says {browser.line()!r} "
                              "instead of starting")
            left, top = int((width - 256) / 2), int((height - 200) / 2)
            cut = browser.js(CUT_VIEW_READER, left, top)
            expected = bytearray()
            for row in range(max(0, -top), min(200, height - top)):
                start = (row * 256 + max(0, -left)) * 3
                expected += view[start:start + (min(256, width - left) - max(0, -left)) * 3]
            if cut[0] != "" or base64.b64decode(cut[1]) != bytes(expected):
                raise Failure(f"{width} x {height} at ?scale=1: the view cut at ({left}, {top}) "
                              f"is not the first view's part: {cut[0] or 'its pixels differ'}")
            say(f"{width} x {height} at ?scale=1: started, the view at ({left}, {top}) from camera "
                f"{camera}, cut to the window, black around")


# The canvas's pixels inside a view whose corner is at (left, top) (either may be negative, the
# view cut off), blue, green, red; and the first pixel outside it that is not black.
CUT_VIEW_READER = """
    var left = arguments[0], top = arguments[1];
    var canvas = document.getElementById('screen');
    var data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    var out = [], problem = '';
    for (var y = 0; y < canvas.height; ++y) {
        for (var x = 0; x < canvas.width; ++x) {
            var at = (y * canvas.width + x) * 4;
            if (x >= left && x < left + 256 && y >= top && y < top + 200) {
                out.push(data[at + 2], data[at + 1], data[at]);
            } else if ((data[at] || data[at + 1] || data[at + 2]) && !problem) {
                problem = 'device pixel (' + x + ', ' + y + ') outside the view is not black';
            }
        }
    }
    var text = '';
    for (var from = 0; from < out.length; from += 0x8000) {
        text += String.fromCharCode.apply(null, out.slice(from, from + 0x8000));
    }
    return [problem, btoa(text)];"""

# Before the page's own scripts: the window's resize event never reaches a listener, or the
# browser has no ResizeObserver, so that only the other signals tell of a change of the window.
WITHOUT_RESIZE_EVENTS = """
    var add = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type) {
        if (this === window && type === 'resize') { return; }
        return add.apply(this, arguments);
    };"""
WITHOUT_RESIZE_OBSERVER = "delete window.ResizeObserver;"


def case_resize_signals(page, oracle, new_browser):
    """Each of the signals of a change of the window on its own is heard: the window's resize
    event, the canvas's ResizeObserver; and a change of the height alone."""
    view = oracle.frame(FIXED_TICK, CAMERA_START, CAMERA_START)
    for label, script in (("without resize events", WITHOUT_RESIZE_EVENTS),
                          ("without a ResizeObserver", WITHOUT_RESIZE_OBSERVER)):
        with session(page, new_browser) as (browser, server):
            browser.before_page(script)
            browser.window(800, 600, 1)
            run = Run(browser, oracle, 800, 600, 1, 2)
            run.start(server.base + f"?tick={FIXED_TICK}", FIXED_TICK)
            # 800 x 600 is 400 x 300 at 2; 800 x 900 (the height alone) 266 x 300 at 3, the view
            # 150 device rows down and 150 above the bottom; 1280 x 900 at 4 (320 x 225) 48 rows
            # down and 52 above the bottom, room for the bar and the line; at 5, 180 rows.
            for width, height, scale in ((800, 900, 3), (1280, 900, 4)):
                browser.window(width, height, 1)
                run.relaid(f"{label}: to {width} x {height}", width, height, 1, scale)
            say(f"{label}: the changes of the window, the height alone among them, were heard")


# Before the page's own scripts: every timer and animation frame the page asks for, kept in
# mirnTimers until it runs or is cancelled (an interval until it is cleared).
PENDING_TIMERS = """
    var pending = window.mirnTimers = {};
    var keep = function (kind, make, cancel, repeats) {
        var made = window[make], cancelled = window[cancel];
        window[make] = function (callback) {
            var rest = Array.prototype.slice.call(arguments, 1), id = null;
            var wrapped = typeof callback !== 'function' ? callback : function () {
                if (!repeats) { delete pending[kind + id]; }
                return callback.apply(this, arguments);
            };
            id = made.apply(window, [wrapped].concat(rest));
            pending[kind + id] = make + '(' + String(callback).slice(0, 60) + ', ' + rest[0] + ')';
            return id;
        };
        window[cancel] = function (id) {
            delete pending[kind + id];
            return cancelled.call(window, id);
        };
    };
    keep('t', 'setTimeout', 'clearTimeout', false);
    keep('i', 'setInterval', 'clearInterval', true);
    keep('r', 'requestAnimationFrame', 'cancelAnimationFrame', false);"""
PENDING = "return Object.keys(mirnTimers).map(function (k) { return mirnTimers[k]; });"


def case_idle_timers(page, oracle, new_browser):
    """While the program waits for input nothing is timed: after the first frame, and again after
    a move's frame, no timer or animation frame of the page's is pending."""
    with session(page, new_browser) as (browser, server):
        browser.before_page(PENDING_TIMERS)
        browser.window(800, 600, 1)
        run = Run(browser, oracle, 800, 600, 1, 2)
        run.start(server.base + f"?tick={FIXED_TICK}", FIXED_TICK)
        pending = browser.js(PENDING)
        if pending:
            raise Failure(f"waiting after the first frame, the page has pending: {pending}")
        run.capture_pointer((400, 300))
        run.move("a move", 10, -6)
        pending = browser.js(PENDING)
        if pending:
            raise Failure(f"waiting after a move's frame, the page has pending: {pending}")
        say("after the first frame and after a move's frame no timer or animation frame pending")


# The service worker's copies of the pages' files, by name (service_worker.js keeps them in one
# cache, named without the query).
KEPT_FILES = """
    var done = arguments[arguments.length - 1];
    caches.keys().then(function (names) {
        return Promise.all(names.map(function (name) {
            return caches.open(name).then(function (cache) { return cache.keys(); });
        }));
    }).then(function (lists) {
        var kept = [];
        lists.forEach(function (list) {
            list.forEach(function (request) { kept.push(request.url.replace(/^.*\\//, '')); });
        });
        done(kept.sort());
    }, function (error) { done(['failed: ' + error]); });"""


def case_offline(page, oracle, new_browser):
    """Visited once with the server up, the viewer, the gallery and the explainer open again once
    it is gone: the viewer's first view exact, the gallery's tiles drawn, the explainer's view
    drawn. What the visit to the viewer fetched is within PAGE_LIMIT."""
    with session(page, new_browser) as (browser, server):
        browser.window(800, 600, 1)
        url = server.base + f"?tick={FIXED_TICK}"
        Run(browser, oracle, 800, 600, 1, 2).start(url, FIXED_TICK)
        wait_for("the service worker to take the viewer", STEP_DEADLINE, lambda: browser.js(
            "return navigator.serviceWorker.controller !== null;"))
        wanted = {"", "index.html", LOADER, "manifest.json", "mirn.js", "mirn.wasm"}
        wait_for(f"the service worker to keep {sorted(wanted)}", STEP_DEADLINE,
                 lambda: wanted <= set(browser.driver.execute_async_script(KEPT_FILES)))
        served = list(server.served)
        say(f"the viewer's visit fetched {', '.join(f'{name} {size}' for name, size in served)}")
        names = [name.lstrip("/") or "index.html" for name, _ in served]
        again = sorted({name for name in names if names.count(name) > 1})
        if again:
            raise Failure(f"the viewer's visit fetched {', '.join(again)} more than once")
        # The manifest's icons are the browser's to fetch (where it offers to install the page),
        # said apart from the page's own files.
        own = sum(size for (name, size), plain in zip(served, names) if plain not in ICONS)
        icons = sum(size for (name, size), plain in zip(served, names) if plain in ICONS)
        say(f"the page's own files {own} bytes ({own / 1024:.1f} KB), the icons the browser "
            f"fetched {icons} bytes: {own + icons} bytes ({(own + icons) / 1024:.1f} KB) in all")
        if own > PAGE_LIMIT:
            raise Failure(f"the viewer's visit fetched {own} bytes of its own, more than "
                          f"{PAGE_LIMIT}")
        opened = {"gallery.html": "return document.getElementById('tiles').dataset.fillMs "
                                  "!== undefined;",
                  "explain.html": "var v = document.getElementById('view');"
                                  "return v !== null && v.dataset.frames > 0;"}
        for name, drawn in opened.items():
            browser.open(server.base + f"{name}?tick={FIXED_TICK}")
            wait_for(f"{name} drawn with the server up", START_DEADLINE,
                     lambda: browser.js(drawn))
        wait_for("the service worker to keep the gallery and the explainer", STEP_DEADLINE,
                 lambda: set(opened) <= set(browser.driver.execute_async_script(KEPT_FILES)))
        server.close()
        # Only the worker's copies answer now: the browser's own cache would also hold the files.
        browser.cdp("Network.clearBrowserCache", {})
        for name, drawn in opened.items():
            browser.open(server.base + f"{name}?tick={FIXED_TICK}")
            wait_for(f"{name} drawn without the server", START_DEADLINE,
                     lambda: browser.js(drawn))
        Run(browser, oracle, 800, 600, 1, 2).start(url, FIXED_TICK)
        # The query is the page's own: a world never visited opens too.
        other = Run(browser, oracle, 800, 600, 1, 2)
        other.start(server.base + "index.html?tick=7", 7)
        say("without the server the viewer (its first view exact, also for another world), the "
            "gallery and the explainer opened")


# The zoom case's window on Xvfb's 1280 x 720 screen: Chromium's kiosk window, its viewport 1279 x
# 719, and Firefox's window of 1280 x 720, its viewport 1280 x 635 under its toolbar. At every zoom
# from 80% to 150% each keeps its device pixels and the viewer its scale, 3, by hand: in Chromium
# 426 x 239 at 3 leaves the view 57 rows down and 62 above the bottom, room for the bar and the
# line up to 125% (35 and 55 device pixels), and at 150% (42 and 66) 255 columns on each side, room
# for a column (225); in Firefox 426 x 211 leaves 15 and 20 rows, but 255 columns; at 4, 179 and
# 158 rows, less than 201. A hand movement of 60 x -60 device pixels is then 20 steps right and 20
# forward.
ZOOM_SCALE = 3
ZOOM_MOVE = (60, -60)  # device pixels: whole CSS pixels at every zoom Firefox has (60 / n)
ZOOM_STEPS = 20
# The browser's own zoom keys in turn, to 110%, 125% (Firefox: 120%), 150% (133%), back down to
# 90% and 80%.
ZOOM_KEYS = [[], ["ctrl+plus"], ["ctrl+plus"], ["ctrl+plus"], ["ctrl+minus"] * 4, ["ctrl+minus"]]


# The canvas's size once it holds the window's device pixels, else null. (Firefox gives the new
# devicePixelRatio of a zoom a moment before the new innerWidth: their product then passes through
# other sizes.)
HOLDS_WINDOW = """
    var c = document.getElementById('screen');
    var width = innerWidth * devicePixelRatio, height = innerHeight * devicePixelRatio;
    return Math.abs(c.width - width) <= 1 && Math.abs(c.height - height) <= 1 ?
           [c.width, c.height] : null;"""


# Firefox on a bare X server has been seen to take the capture's click, seconds after the last one,
# as a double-click, on which the page goes fullscreen: the zoom cases keep double-clicks from the
# page (fullscreen is window_changes's).
NO_DOUBLE_CLICKS = ("window.addEventListener('dblclick', function (event) {"
                    " event.stopImmediatePropagation(); }, true);")

# Counts the page's free pointer moves (not captured), once installed.
COUNT_FREE_MOVES = """
    if (!window.countingFreeMoves) {
        window.countingFreeMoves = true;
        window.freeMoves = 0;
        document.addEventListener('pointermove', function (event) {
            if (event.pointerType === 'mouse' && document.pointerLockElement === null) {
                window.freeMoves += 1;
            }
        });
    }"""


def zoom_capture(browser, what, locked_script):
    """Frees the pointer, moves it freely (the driver measures the mouse's units on free moves),
    and captures it again with a click in the middle."""
    if browser.js(locked_script):
        # (Not Escape: in a kiosk window on a bare X server Firefox also gives up its size on it.)
        browser.js("document.exitPointerLock();")
        wait_for(f"{what}: the pointer let go", STEP_DEADLINE, lambda: not browser.js(locked_script))
    # The page must see each free move (the first moves after the lock is let go may come to
    # nothing): a move the page did not see within a moment is made again, a pixel on.
    browser.js(COUNT_FREE_MOVES)
    for x, y in ((500, 300), (640, 400)):
        for attempt in range(20):
            seen = browser.js("return window.freeMoves;")
            browser.pointer_to(x + attempt, y)
            try:
                wait_for(f"{what}: the page seeing the pointer's free move to ({x}, {y})", 1,
                         lambda: browser.js("return window.freeMoves;") > seen)
                break
            except Failure:
                if attempt == 19:
                    raise
    # Chromium refuses the lock for a moment after Escape let it go: the click again while it
    # does (the page says "click again").
    end = time.monotonic() + STEP_DEADLINE
    while True:
        browser.click_at(640, 360)
        try:
            wait_for(f"{what}: the pointer captured", 2, lambda: browser.js(locked_script))
            return
        except Failure:
            if time.monotonic() >= end:
                raise


def case_zoom_steering(page, oracle, new_browser):
    """Real zoom (the browser's Ctrl+Plus and Ctrl+Minus, headful on Xvfb) and real X movement:
    the same hand movement steers the same steps at every zoom, on the viewer (its every frame
    exact) and on the explainer (its camera)."""
    with session(page, new_browser) as (browser, server):
        browser.before_page(NO_DOUBLE_CLICKS)
        browser.open(server.base + f"?tick={FIXED_TICK}")
        wait_for("the first frame", START_DEADLINE, lambda: browser.frames() > 0)
        camera = [CAMERA_START, CAMERA_START]
        ratio = None
        locked = "return document.pointerLockElement === document.getElementById('screen');"
        zooms = []
        for keys in ZOOM_KEYS:
            for key in keys:
                before = browser.js("return devicePixelRatio;")
                browser.zoom(key)
                wait_for(f"the zoom after {key} from {before}", STEP_DEADLINE,
                         lambda: browser.js("return devicePixelRatio;") != before)
            ratio = browser.js("return devicePixelRatio;")
            zooms.append(ratio)
            width, height = wait_for(f"at {ratio:.3f}: the canvas holding the window",
                                     STEP_DEADLINE, lambda: browser.js(HOLDS_WINDOW))
            run = Run(browser, oracle, width, height, 1, ZOOM_SCALE)
            run.tick = FIXED_TICK
            run.camera = list(camera)
            run.wait_for_screen(f"at {ratio:.3f} device pixels per CSS pixel: the view",
                                oracle.frame(FIXED_TICK, *camera))
            zoom_capture(browser, f"at {ratio:.3f}", locked)
            browser.pointer_by(*ZOOM_MOVE)
            camera = [camera[0] + ZOOM_STEPS, camera[1] + ZOOM_STEPS]
            # (Firefox's window on a bare X server has been seen to give up its toolbar around
            # the capture: the view is wherever the window has it now, at the same scale.)
            width, height = wait_for(f"at {ratio:.3f}: the canvas holding the window after the "
                                     "move", STEP_DEADLINE, lambda: browser.js(HOLDS_WINDOW))
            run.set_window(width, height, 1, ZOOM_SCALE)
            layout = run.layout
            run.wait_for_screen(f"at {ratio:.3f}: after a move of {ZOOM_MOVE} device pixels, "
                                f"{ZOOM_STEPS} steps each way", oracle.frame(FIXED_TICK, *camera))
            say(f"zoom {ratio:.4f} (window {width} x {height} device pixels, scale "
                f"{layout.scale}): {ZOOM_MOVE} device pixels steered {ZOOM_STEPS} steps each way")
        # The explainer, at the viewer's rate in the same window.
        browser.js("document.exitPointerLock();")
        browser.open(server.base + f"explain.html?tick={FIXED_TICK}")
        wait_for("the explainer's view", START_DEADLINE, lambda: browser.js(
            "return Number(document.getElementById('view').dataset.frames || 0);") > 0)
        locked = "return document.pointerLockElement === document.getElementById('view');"
        camera = [CAMERA_START, CAMERA_START]
        for keys in ZOOM_KEYS:
            for key in keys:
                before = browser.js("return devicePixelRatio;")
                browser.zoom(key)
                wait_for(f"the explainer's zoom after {key} from {before}", STEP_DEADLINE,
                         lambda: browser.js("return devicePixelRatio;") != before)
            ratio = browser.js("return devicePixelRatio;")
            zoom_capture(browser, f"the explainer at {ratio:.3f}", locked)
            browser.pointer_by(*ZOOM_MOVE)
            camera = [camera[0] + ZOOM_STEPS, camera[1] + ZOOM_STEPS]
            expected = f"{camera[0]},{camera[1]}"
            wait_for(f"the explainer at {ratio:.3f}: its camera at {expected} after a move of "
                     f"{ZOOM_MOVE} device pixels", STEP_DEADLINE, lambda: browser.js(
                         "return document.getElementById('view').dataset.camera;") == expected)
        say(f"at the zooms {', '.join(f'{zoom:.4f}' for zoom in zooms)} every move of "
            f"{ZOOM_MOVE} device pixels steered {ZOOM_STEPS} steps each way, on the viewer and "
            "on the explainer")


CASES = {"page_files": case_page_files, "address_values": case_address_values,
         "no_webassembly": case_no_webassembly, "scale_choice": case_scale_choice,
         "window_changes": case_window_changes, "touch": case_touch,
         "missing_wasm": case_missing_wasm, "plain_program": case_plain_program,
         "zoom_steering": case_zoom_steering, "keys": case_keys,
         "small_window_scale_one": case_small_window_scale_one,
         "resize_signals": case_resize_signals, "offline": case_offline,
         "idle_timers": case_idle_timers,
         **{name: functools.partial(case_program_run, name) for name in PROGRAM_RUNS}}

# The other engines run every case that drives a browser, but touch (Chromium's touch emulation)
# and page_files (no browser); their tests are named ENGINE_CASE. WebKit here gives only one
# device pixel ratio, 1 (WebKitBrowser.ratios): it runs the odd size at that ratio, under a name
# that says so, instead of the run at 2; the others run the run at 2 alone.
OTHER_ENGINES = ["firefox", "webkit"]
LEFT_OUT = {"chromium": {"clock_odd_size_ratio_1"},
            "firefox": {"page_files", "touch", "clock_odd_size_ratio_1", "offline"},
            "webkit": {"page_files", "touch", "clock_odd_size", "zoom_steering",
                       "resize_signals", "offline", "idle_timers"}}
# Cases run in a headful browser of their own (browser_engines.ZOOM_MAKERS).
ZOOM_CASES = {"zoom_steering"}
ENGINE_CASES = {engine: [name for name in CASES if name not in left_out]
                for engine, left_out in LEFT_OUT.items()}
LISTED = {**{name: ("chromium", name) for name in ENGINE_CASES["chromium"]},
          **{f"{engine}_{name}": (engine, name) for engine in OTHER_ENGINES
             for name in ENGINE_CASES[engine]}}


def start(options, engine, case):
    makers = ZOOM_MAKERS if case in ZOOM_CASES else MAKERS
    new_browser = makers[engine]() if case != "page_files" else None
    oracle = Oracle(options.oracle, options.out)
    CASES[case](page=options.page, oracle=oracle, new_browser=new_browser)

if __name__ == "__main__":
    sys.exit(run_cases(__doc__, LISTED, ["index.html"], start))
