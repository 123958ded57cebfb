#!/usr/bin/python3
"""The three pages on the screens people hold: a table of real window sizes and device pixel
ratios (phones in portrait and landscape, tablets, laptops, desktops), each page in each of them.

  device_table_test.py --page DIR --oracle PROGRAM --out DIR CASE
  device_table_test.py --list      the cases' names, one a line (no browser is needed for this)

One case per page and engine, one browser session per case, the windows one after another in it:
viewer, gallery and explainer in Chromium (every window; the phones and tablets with touch and a
mobile viewport), firefox_PAGE and webkit_PAGE on the windows those drivers can give (no touch or
mobile viewport in either, one device pixel per CSS pixel and windows from 447 CSS pixels wide in
WebKit). In each window:

  - the pictures are exact: the viewer's view at the scale worked out by hand for the window (the
    same as tests/web/page_layout_test.cpp's table), on its canvas and on the screen (the
    screenshot), whole N x N blocks, black around; the gallery's first and last tiles on the
    screen their worlds' first views, every tile pixel a whole block of device pixels; the
    explainer's view its world's, every picture laid out at a whole scale (the browser places
    the explainer's pictures in its layout units, 1/64 CSS pixel, so on the screen they are
    whole blocks only where that is a whole number of device pixels);
  - nothing of the page's own lies over a picture: a screenshot with the page's text and controls
    shown and one with only its canvases shown may differ only off the pictures;
  - nothing is wider than the window, every link and button lies inside it, and on a touch device
    each is at least 24 CSS pixels tall.

Prints the scale chosen in each window. Runs under Debian's Python (/usr/bin/python3).
"""

import base64
import math
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_common import (CAMERA_START, POLL, CLICK_LINE, START_DEADLINE,  # noqa: E402
                            STEP_DEADLINE, TOUCH_LINE, Failure, run_cases, say, wait_for)
from browser_engines import MAKERS  # noqa: E402
from page_model import Oracle, Run, session  # noqa: E402

TICK = 31337

# Window (CSS pixels), device pixels per CSS pixel, a touch device, and the viewer's scale there by
# hand: the largest whose screen holds 256 x 201 and whose view leaves the controls their room
# (page_layout_test.cpp works each one out).
DEVICES = [
    ("phone 360 x 800", 360, 800, 3, True, 4),
    ("phone 390 x 844", 390, 844, 3, True, 4),
    ("phone 412 x 915", 412, 915, 2.6, True, 4),
    ("phone turned 844 x 390", 844, 390, 3, True, 5),
    ("tablet 768 x 1024", 768, 1024, 2, True, 6),
    ("tablet 1180 x 820", 1180, 820, 2, True, 7),
    ("small phone 320 x 480", 320, 480, 2, True, 2),
    ("laptop 1366 x 633", 1366, 633, 1, False, 3),
    ("laptop 1280 x 632", 1280, 632, 1, False, 3),
    ("laptop 1536 x 730", 1536, 730, 1.25, False, 4),
    ("laptop 1440 x 900", 1440, 900, 2, False, 8),
    ("laptop 1728 x 1117", 1728, 1117, 2, False, 11),
    ("desktop 1920 x 969", 1920, 969, 1, False, 4),
    ("desktop 2560 x 1440", 2560, 1440, 1, False, 7),
    ("desktop 3840 x 2160", 3840, 2160, 1, False, 10),
    ("desktop 3840 x 2160 at 1.5", 3840, 2160, 1.5, False, 16),
]
# The windows each engine's driver can give.
ENGINE_DEVICES = {
    "chromium": [device[0] for device in DEVICES],
    "firefox": ["laptop 1366 x 633", "laptop 1536 x 730", "laptop 1728 x 1117",
                "desktop 3840 x 2160 at 1.5"],
    "webkit": ["laptop 1366 x 633", "laptop 1280 x 632", "desktop 1920 x 969"],
}

# Only the canvases shown: what the pictures alone look like.
ONLY_CANVASES = """
    var style = document.createElement('style');
    style.id = 'only-canvases';
    style.textContent = 'body * { visibility: hidden !important; transition: none !important; }' +
                        ' canvas { visibility: visible !important; }';
    document.head.appendChild(style);"""
ALL_SHOWN = "var s = document.getElementById('only-canvases'); if (s) { s.remove(); }"

# The page's links, buttons and switches that are shown, with their boxes (CSS pixels), and how
# wide the page is.
CONTROLS = """
    var found = [];
    document.querySelectorAll('a, button, input, label').forEach(function (element) {
        if (element.tagName === 'INPUT' && element.closest('label')) {
            return; // its label is what a finger touches
        }
        var box = element.getBoundingClientRect();
        var style = getComputedStyle(element);
        if (box.width > 0 && box.height > 0 && style.visibility === 'visible') {
            found.push([element.id || element.textContent.trim().slice(0, 30) || element.tagName,
                        box.left, box.top, box.right, box.bottom]);
        }
    });
    return [found, document.documentElement.scrollWidth, document.body.scrollWidth,
            devicePixelRatio];"""

# Every canvas's box in device pixels as the page lays it out, and its pixels.
CANVASES = """
    return Array.prototype.map.call(document.querySelectorAll('canvas'), function (canvas) {
        var box = canvas.getBoundingClientRect();
        var ratio = devicePixelRatio;
        return [canvas.id || canvas.className, box.left * ratio, box.top * ratio,
                box.width * ratio, box.height * ratio, canvas.width, canvas.height];
    });"""


def check_controls(browser, label, width, height, touch, inside_vertically):
    found, page_width, body_width, ratio = browser.js(CONTROLS)
    if page_width > width or body_width > width:
        raise Failure(f"{label}: the page is {max(page_width, body_width)} CSS pixels wide in a "
                      f"window {width} wide")
    for name, left, top, right, bottom in found:
        outside = left < -0.01 or right > width + 0.01
        if inside_vertically:
            outside = outside or top < -0.01 or bottom > height + 0.01
        if outside:
            raise Failure(f"{label}: {name!r} at ({left:.1f}, {top:.1f})-({right:.1f}, "
                          f"{bottom:.1f}) is not inside the window {width} x {height}")
        if touch and bottom - top < 24 - 0.01:
            raise Failure(f"{label}: {name!r} is {bottom - top:.1f} CSS pixels tall on a touch "
                          "device, less than 24")
    return len(found)


def screenshots(browser, oracle, out):
    """Two screenshots of the viewport, with everything shown and with only the canvases: their
    files, and the screenshot's pixels per device pixel (1 where the driver gives device pixels)."""
    shown = browser.screenshot()
    browser.js(ONLY_CANVASES)
    try:
        hidden = browser.screenshot()
    finally:
        browser.js(ALL_SHOWN)
    paths = []
    for name, data in (("shown", shown), ("canvases", hidden)):
        path = os.path.join(out, f"{name}.png")
        with open(path, "wb") as file:
            file.write(data)
        paths.append(path)
    probe = subprocess.run([oracle.program, "changed", paths[0], paths[0]], capture_output=True,
                           text=True, timeout=STEP_DEADLINE)
    if probe.returncode != 0:
        raise Failure(f"mirn-view-oracle cannot read the screenshot: {probe.stderr.strip()}")
    device_width = browser.js("return Math.round(innerWidth * devicePixelRatio);")
    return paths, int(probe.stdout.split()[0]) / device_width


def shown_within(deadline, check):
    """check() until it passes or `deadline` seconds have gone, then once more to fail: a tile the
    page's script has drawn can reach a screenshot one paint later on a busy machine."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        try:
            return check()
        except Failure:
            time.sleep(POLL)
    return check()


def check_nothing_over(oracle, out, label, shots, pictures):
    """No pixel differs between the two screenshots inside `pictures` ([left, top, right, bottom]
    in device pixels, as the page lays them out): the page's text and controls lie off them.
    A picture's pixels are the device pixels it covers whole; one it covers in part (a box at a
    fraction of a device pixel) also shows what lies beside it."""
    paths, factor = shots
    boxes = []
    for left, top, right, bottom in pictures:
        boxes += [max(0, math.ceil(left * factor - 0.01)), max(0, math.ceil(top * factor - 0.01)),
                  math.floor(right * factor + 0.01), math.floor(bottom * factor + 0.01)]
    run = subprocess.run([oracle.program, "changed", *paths, *map(str, boxes)],
                         capture_output=True, text=True, timeout=STEP_DEADLINE)
    if run.returncode != 0:
        raise Failure(f"{label}: mirn-view-oracle changed failed: {run.stderr.strip()}")
    shot_w, shot_h, changed, inside, first = run.stdout.split()
    if int(inside) != 0:
        raise Failure(f"{label}: {inside} pixels of the page's text or controls lie over a "
                      f"picture, the first at {first} of a {shot_w} x {shot_h} screenshot; "
                      f"{keep(out, label, paths)}")
    return int(changed)


def keep(out, label, paths):
    kept = [shutil.copy(path, os.path.join(out, f"{label.replace(' ', '-')}-{name}.png"))
            for path, name in zip(paths, ("shown", "canvases"))]
    return "kept " + ", ".join(kept)


def check_blocks(oracle, out, label, shots, what, box, scale, tick):
    """The screenshot shows `what`, the first view of tick's world, at the box's corner (device
    pixels, as the page lays it out), every pixel a whole scale x scale block of device pixels."""
    paths, factor = shots
    if abs(factor - 1) > 1e-9:
        raise Failure(f"{label}: the driver's screenshots are {factor:.3f} pixels per device "
                      "pixel: whole blocks of device pixels cannot be checked on them")
    left, top = round(box[0]), round(box[1])
    run = subprocess.run([oracle.program, "blocks", paths[0], str(left), str(top), str(scale),
                          str(tick), str(CAMERA_START), str(CAMERA_START)],
                         capture_output=True, text=True, timeout=STEP_DEADLINE)
    if run.returncode != 0 or not run.stdout.startswith("0 "):
        raise Failure(f"{label}: {what} on the screen at ({left}, {top}) is not its view in "
                      f"whole {scale} x {scale} blocks: {run.stdout.strip()} pixels wrong "
                      f"{run.stderr.strip()}; {keep(out, label, paths)}")


def picture_scale(label, name, box, pixels, ratio):
    """A canvas's scale: its device pixels per pixel, which must be whole, to within the layout's
    unit (1/64 CSS pixel)."""
    scale = max(1, round(box[2] / pixels[0]))
    if abs(box[2] - pixels[0] * scale) > ratio / 64 + 0.01:
        raise Failure(f"{label}: canvas {name!r} is {box[2]:.2f} device pixels wide for "
                      f"{pixels[0]} pixels: not a whole scale")
    return scale


def devices_for(engine):
    names = ENGINE_DEVICES[engine]
    return [device for device in DEVICES if device[0] in names]


def case_viewer(engine, page, oracle, out, new_browser):
    view = oracle.frame(TICK, CAMERA_START, CAMERA_START)
    with session(page, new_browser) as (browser, server):
        for label, width, height, ratio, touch, scale in devices_for(engine):
            browser.window(width, height, ratio, mobile=touch)
            run = Run(browser, oracle, width, height, ratio, scale)
            browser.open(server.base + f"?tick={TICK}")
            wait_for(f"{label}: the first frame", START_DEADLINE, lambda: browser.frames() > 0)
            run.wait_for_screen(f"{label}: the view at scale {scale}", view)
            line = TOUCH_LINE if touch else CLICK_LINE
            wait_for(f"{label}: the controls placed and the line {line!r}", STEP_DEADLINE,
                     lambda: browser.js("return document.body.dataset.room || '';") != "" and
                     browser.line() == line)
            layout = run.layout
            controls = check_controls(browser, label, width, height, touch, True)
            room = browser.js("return document.body.dataset.room;")
            shots = screenshots(browser, oracle, out)
            check_blocks(oracle, out, label, shots, "the view", (layout.left, layout.top), scale,
                         TICK)
            changed = check_nothing_over(
                oracle, out, label, shots,
                [[layout.left, layout.top, layout.left + 256 * scale, layout.top + 200 * scale]])
            say(f"{label}, {ratio} device pixels per CSS pixel{' (touch)' if touch else ''}: scale {scale}, the view at "
                f"({layout.left}, {layout.top}) device pixels, the controls in {room}; {controls} "
                f"controls inside the window; {changed} pixels of text and controls, none over "
                "the view")


def case_gallery(engine, page, oracle, out, new_browser):
    with session(page, new_browser) as (browser, server):
        for label, width, height, ratio, touch, _ in devices_for(engine):
            browser.window(width, height, ratio, mobile=touch)
            browser.open(server.base + f"gallery.html?from={TICK}")
            wait_for(f"{label}: every tile drawn", START_DEADLINE, lambda: browser.js(
                "var t = document.getElementById('tiles');"
                "return t.dataset.count && t.dataset.drawn === t.dataset.count;"))
            count, tile_scale = browser.js("var t = document.getElementById('tiles');"
                                           "return [Number(t.dataset.count), "
                                           "Number(t.dataset.tileScale)];")
            tiles = browser.js("return Array.prototype.map.call(document.querySelectorAll("
                               "'.tile'), function (t) { return Number(t.dataset.tick); });")
            places = browser.js("return Array.prototype.map.call(document.querySelectorAll("
                                "'.tile'), function (t) { return [Number(t.dataset.x), "
                                "Number(t.dataset.y)]; });")
            controls = check_controls(browser, label, width, height, touch, True)
            def tiles_shown():
                shots = screenshots(browser, oracle, out)
                for index in sorted({0, count - 1}):
                    check_blocks(oracle, out, label, shots, f"tile {index} (tick {tiles[index]})",
                                 places[index], tile_scale, tiles[index])
                return shots

            shots = shown_within(STEP_DEADLINE, tiles_shown)
            canvases = [[None, x, y, 256 * tile_scale, 200 * tile_scale, 256, 200]
                        for x, y in places]
            pictures = [[left, top, left + wide, top + high]
                        for _, left, top, wide, high, _, _ in canvases]
            changed = check_nothing_over(oracle, out, label, shots, pictures)
            say(f"{label}, {ratio} device pixels per CSS pixel{' (touch)' if touch else ''}: {count} tiles, each "
                f"{tile_scale} x {tile_scale} device pixels a pixel; {controls} controls inside "
                f"the window; {changed} pixels of text and controls, none over a tile")


def case_explainer(engine, page, oracle, out, new_browser):
    view = oracle.frame(TICK, CAMERA_START, CAMERA_START)
    with session(page, new_browser) as (browser, server):
        for label, width, height, ratio, touch, _ in devices_for(engine):
            browser.window(width, height, ratio, mobile=touch)
            browser.open(server.base + f"explain.html?tick={TICK}")
            wait_for(f"{label}: the explainer's view", START_DEADLINE, lambda: browser.js(
                "return Number(document.getElementById('view').dataset.frames || 0);") > 0)
            got = browser.js("var c = document.getElementById('view');"
                             "var d = c.getContext('2d').getImageData(0, 0, 256, 200).data;"
                             "var s = ''; for (var i = 0; i < d.length; i += 4) {"
                             " s += String.fromCharCode(d[i + 2], d[i + 1], d[i]); }"
                             "return btoa(s);")
            if base64.b64decode(got) != view:
                raise Failure(f"{label}: the explainer's view is not tick {TICK}'s first view")
            canvases = browser.js(CANVASES)
            scales = {name: picture_scale(label, name, (left, top, wide), (pixels_wide,), ratio)
                      for name, left, top, wide, _, pixels_wide, _ in canvases}
            controls = check_controls(browser, label, width, height, touch, False)
            shots = screenshots(browser, oracle, out)
            pictures = [[left, top, left + wide, top + high]
                        for _, left, top, wide, high, _, _ in canvases]
            changed = check_nothing_over(oracle, out, label, shots, pictures)
            say(f"{label}, {ratio} device pixels per CSS pixel{' (touch)' if touch else ''}: the view at "
                f"{scales.get('view')} device pixels a pixel, the maps at "
                f"{scales.get('map-height')}; {controls} controls inside the window's width; "
                f"{changed} pixels of text and controls, none over a picture")


CASES = {"viewer": case_viewer, "gallery": case_gallery, "explainer": case_explainer}
LISTED = {**{name: ("chromium", name) for name in CASES},
          **{f"{engine}_{name}": (engine, name) for engine in MAKERS if engine != "chromium"
             for name in CASES}}


def start(options, engine, case):
    new_browser = MAKERS[engine]()
    oracle = Oracle(options.oracle, options.out)
    CASES[case](engine=engine, page=options.page, oracle=oracle, out=options.out,
                new_browser=new_browser)

if __name__ == "__main__":
    sys.exit(run_cases(__doc__, LISTED, ["index.html"], start))
