#!/usr/bin/python3
"""The gallery and the explainer pages in a real browser, pixel for pixel.

  page_tools_test.py --page DIR --oracle PROGRAM --snapshot PROGRAM --out DIR CASE
  page_tools_test.py --list      the cases' names, one a line (selenium is not needed for this)

Runs on the browser tests' shared parts (browser_common.py, browser_engines.py, page_model.py:
the server, the browsers, the waits and the expected frames): every case in every engine they
drive, Chromium's under the case's name, the others' as ENGINE_CASE. Expected pictures come from
mirn-view-oracle (frames) and mirn-snapshot (maps and passes). Cases:

  gallery_tiles   a window that holds 24 tiles, with the program built with SIMD and without:
                  every tile is its world's first view, byte for byte, labelled with its tick, the
                  ticks stepping from world to world; prints the time to fill the page and the
                  slowest tile
  gallery_paging  next, previous and random runs, the wrap at both ends of the ticks, and a tile's
                  click opening the viewer on its world with the scale kept
  address_values  the viewer's table of address values (address_values.py) with ?from=
                  (gallery) and ?tick= (explainer): each bad one refused in one line, nothing
                  drawn, each good one read whole
  loader_lines    without mirn.wasm, and without WebAssembly, each page says so in one line
                  (and asks for the missing file once)
  explain_views   the explainer: its maps (stretched and as they are), palette and passes against
                  mirn-snapshot, then steering: after
                  each move the view, the numbers and the camera's marker on the maps
  touch_pages     a phone by touch alone: every page's links, the gallery's paging and tiles,
                  the explainer steered by drags at the viewer's rate (Chromium only)

Runs under Debian's Python (/usr/bin/python3), where python3-selenium is installed.
"""

import base64
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_common import (CAMERA_START, CURSOR_HOME, FRAME_HEIGHT,  # noqa: E402
                            FRAME_WIDTH, NO_WASM_LINE, START_DEADLINE, STEP_DEADLINE, Failure,
                            run_cases, say,
                            wait_for)
import address_values  # noqa: E402
from browser_engines import MAKERS  # noqa: E402
from page_model import Oracle, Run, fetched, session  # noqa: E402

GALLERY_COLUMNS, GALLERY_ROWS = 6, 4  # 24 tiles
# CSS pixels at one device pixel each (web/page_layout.h): a tile, its label and the gap after them;
# the bar above the tiles in a wide window, and the gap before the first row and column.
TILE_WIDTH, TILE_HEIGHT, BAR_HEIGHT, EDGE = 256 + 8, 200 + 24 + 8, 40, 8
TICKS = 1 << 32


def next_world_tick(tick):
    return ((tick | 1) + 1) % TICKS


def canvas_bytes(browser, selector_script):
    """RGBA bytes of the canvas the script returns, as (width, height, bytes)."""
    result = browser.js("""
        var canvas = (function () { %s })();
        var data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        var text = '';
        for (var at = 0; at < data.length; at += 0x8000) {
            text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
        }
        return [canvas.width, canvas.height, btoa(text)];""" % selector_script)
    return result[0], result[1], base64.b64decode(result[2])


# A tile as the gallery shows it on its screen canvas (every tile pixel a scale x scale block of
# device pixels at the tile's place): its pixels, one a block, as RGBA, and the first block that is
# not whole.
TILE_READER = """
    var tile = document.querySelectorAll('.tile')[arguments[0]];
    var scale = Number(document.getElementById('tiles').dataset.tileScale);
    var left = Number(tile.dataset.x), top = Number(tile.dataset.y);
    var screen = document.getElementById('screen');
    var data = screen.getContext('2d').getImageData(left, top, 256 * scale, 200 * scale).data;
    var out = new Uint8Array(256 * 200 * 4), problem = '';
    for (var y = 0; y < 200 * scale; ++y) {
        for (var x = 0; x < 256 * scale; ++x) {
            var at = (y * 256 * scale + x) * 4;
            var corner = ((y - y % scale) * 256 * scale + x - x % scale) * 4;
            for (var c = 0; c < 4; ++c) {
                if (data[at + c] !== data[corner + c] && !problem) {
                    problem = 'tile pixel (' + Math.floor(x / scale) + ', ' +
                              Math.floor(y / scale) + ') is not one ' + scale + ' x ' + scale +
                              ' block';
                }
            }
            if (x % scale === 0 && y % scale === 0) {
                out.set(data.subarray(at, at + 4), ((y / scale) * 256 + x / scale) * 4);
            }
        }
    }
    var text = '';
    for (var from = 0; from < out.length; from += 0x8000) {
        text += String.fromCharCode.apply(null, out.subarray(from, from + 0x8000));
    }
    return [problem, btoa(text)];"""


def tile_bytes(browser, index):
    """Tile `index` as the gallery shows it: (256, 200, RGBA bytes); fails when a tile pixel is
    not a whole block of device pixels."""
    problem, data = browser.js(TILE_READER, index)
    if problem:
        raise Failure(f"tile {index}: {problem}")
    return 256, 200, base64.b64decode(data)


def rgba_of_bgr(frame):
    out = bytearray(len(frame) // 3 * 4)
    out[0::4], out[1::4], out[2::4] = frame[2::3], frame[1::3], frame[0::3]
    out[3::4] = b"\xff" * (len(frame) // 3)
    return bytes(out)


def first_pixel_difference(width, expected, got):
    for at in range(0, len(expected), 4):
        if expected[at:at + 4] != got[at:at + 4]:
            count = sum(1 for p in range(0, len(expected), 4) if expected[p:p + 4] != got[p:p + 4])
            return (f"pixel ({(at // 4) % width}, {(at // 4) // width}): expected "
                    f"{tuple(expected[at:at + 4])}, got {tuple(got[at:at + 4])} ({count} differ)")
    return "sizes differ"


def keep(oracle, width, height, rgba, name):
    return oracle.png(width, height, rgba, name)


# ----------------------------------------------------------------------------------------------
# The gallery.


def gallery_size():
    return EDGE + GALLERY_COLUMNS * TILE_WIDTH, BAR_HEIGHT + EDGE + GALLERY_ROWS * TILE_HEIGHT


def open_gallery(browser, server, query):
    browser.open(server.base + "gallery.html" + query)
    count = wait_for("the gallery's tiles to be laid out", START_DEADLINE, lambda: browser.js(
        "var t = document.getElementById('tiles'); return t.dataset.count ? Number(t.dataset.count) : 0;"))
    wait_for("every tile drawn", START_DEADLINE, lambda: browser.js(
        "return document.getElementById('tiles').dataset.fillMs !== undefined;"))
    return count


def gallery_ticks(browser):
    return browser.js("return Array.prototype.map.call(document.querySelectorAll('.tile'),"
                      " function (t) { return [Number(t.dataset.tick), t.textContent,"
                      " t.getAttribute('href')]; });")


def case_gallery_tiles(page, oracle, new_browser, **_):
    width, height = gallery_size()
    for simd, program in ((True, "mirn.wasm"), (False, "mirn-plain.wasm")):
        with session(page, new_browser, simd=simd) as (browser, server):
            browser.window(width, height, 1)
            count = open_gallery(browser, server, "?from=65530")
            names = fetched(browser)
            if program not in names or len([name for name in names if name.endswith(".wasm")]) != 1:
                raise Failure(f"{'with' if simd else 'without'} SIMD the gallery fetched {names}, "
                              f"expected {program} alone")
            check_gallery_tiles(browser, oracle, count, width, height, program)


def check_gallery_tiles(browser, oracle, count, width, height, program):
    if count != GALLERY_COLUMNS * GALLERY_ROWS:
        raise Failure(f"a {width} x {height} window holds {count} tiles, expected "
                      f"{GALLERY_COLUMNS * GALLERY_ROWS}")
    tiles = gallery_ticks(browser)
    expected_ticks = [65530]
    while len(expected_ticks) < count:
        expected_ticks.append(next_world_tick(expected_ticks[-1]))
    got_ticks = [tick for tick, _, _ in tiles]
    if got_ticks != expected_ticks:
        raise Failure(f"the tiles show ticks {got_ticks}, expected {expected_ticks}")
    for index, (tick, label, link) in enumerate(tiles):
        if label != str(tick) or link != f"index.html?tick={tick}":
            raise Failure(f"tile {index}: label {label!r} and link {link!r} for tick {tick}")
        w, h, rgba = tile_bytes(browser, index)
        expected = rgba_of_bgr(oracle.frame(tick, CAMERA_START, CAMERA_START))
        if (w, h) != (FRAME_WIDTH, FRAME_HEIGHT) or rgba != expected:
            kept = keep(oracle, w, h, rgba, f"tile-{tick}")
            raise Failure(f"{program}: tile of tick {tick} ({w} x {h}): "
                          f"{first_pixel_difference(w, expected, rgba)}; kept {kept}")
    fill_ms, draw_ms, slowest_ms = browser.js(
        "var t = document.getElementById('tiles');"
        "return [t.dataset.fillMs, t.dataset.drawMs, t.dataset.slowestTileMs];")
    say(f"{program}: {count} tiles, each its world's first view byte for byte (ticks 65530 to "
        f"{expected_ticks[-1]}, across the 16-bit wrap); the page filled in {fill_ms} ms, "
        f"drawing took {float(draw_ms) / count:.1f} ms a tile (world, frame and canvas), "
        f"the slowest {slowest_ms} ms")


def link_of(browser, name):
    return browser.js(f"return document.getElementById('{name}').getAttribute('href');")


def case_gallery_paging(page, oracle, new_browser, **_):
    # Two columns and one row: small runs keep the case short. A high-density screen: the canvases
    # keep their own pixels.
    width, height = EDGE + 2 * TILE_WIDTH, BAR_HEIGHT + EDGE + TILE_HEIGHT
    with session(page, new_browser) as (browser, server):
        ratio = 2 if browser.ratios is None or 2 in browser.ratios else 1
        browser.window(width, height, ratio)
        runs = [  # the address's query, the ticks shown, next's and previous' first ticks
            ("", [0, 2], 4, TICKS - 4),
            ("?from=7", [7, 8], 10, 2),
            ("?from=4294967295", [4294967295, 0], 2, 4294967290),
            ("?from=4294967292&scale=3", [4294967292, 4294967294], 0, 4294967288),
        ]
        for query, ticks, after, before in runs:
            count = open_gallery(browser, server, query)
            shown = [tick for tick, _, _ in gallery_ticks(browser)]
            if count != 2 or shown != ticks:
                raise Failure(f"gallery{query}: shows {shown}, expected {ticks}")
            w, h, rgba = tile_bytes(browser, 0)
            if rgba != rgba_of_bgr(oracle.frame(ticks[0], CAMERA_START,
                                                CAMERA_START)):
                raise Failure(f"gallery{query}: the first tile ({w} x {h}) is not the first view "
                              f"of tick {ticks[0]} at {ratio} device pixels per CSS pixel")
            scale = "&scale=3" if "scale=3" in query else ""
            expected = {"next": f"gallery.html?from={after}{scale}",
                        "previous": f"gallery.html?from={before}{scale}"}
            got = {name: link_of(browser, name) for name in expected}
            if got != expected:
                raise Failure(f"gallery{query}: links {got}, expected {expected}")
            search = browser.js("return location.search;")
            if search != (query or "?from=0"):
                raise Failure(f"gallery{query}: the address says {search!r}, expected the run named")
        # The links lead where they say.
        browser.js("document.getElementById('next').click();")
        wait_for("the next run after a click on next", STEP_DEADLINE,
                 lambda: browser.js("return location.search;") == "?from=0&scale=3")
        open_gallery(browser, server, "?from=0&scale=3")
        browser.js("document.getElementById('random').click();")
        wait_for("a random run after a click on random", STEP_DEADLINE,
                 lambda: browser.js("return location.search;").startswith("?from=") and
                 browser.js("return location.search;") != "?from=0&scale=3")
        search = browser.js("return location.search;")
        from_tick = int(search.split("=")[1].split("&")[0])
        if from_tick % 2 != 0 or from_tick >= 65536 or not search.endswith("&scale=3"):
            raise Failure(f"random gave {search!r}: expected an even tick below 65536 and the scale")
        # A tile opens the viewer on its world, the scale kept.
        open_gallery(browser, server, "?from=3000&scale=1")
        browser.js("document.querySelectorAll('.tile')[1].click();")
        wait_for("the viewer after a click on a tile", START_DEADLINE,
                 lambda: browser.js("return location.pathname + location.search;") ==
                 "/index.html?tick=3002&scale=1")
        wait_for("the viewer's first frame", START_DEADLINE, lambda: browser.frames() > 0)
        viewer = Run(browser, oracle, width, height, ratio, scale=1)
        viewer.wait_for_screen("the viewer opened from the tile of tick 3002, at scale 1",
                               oracle.frame(3002, CAMERA_START, CAMERA_START))
        # The viewer links back to the gallery and to the explainer, and puts the links aside
        # while the pointer steers.
        links = browser.js("return Array.prototype.map.call(document.querySelectorAll('#links a'),"
                           " function (a) { return a.getAttribute('href'); });")
        if links != ["gallery.html", "explain.html"]:
            raise Failure(f"the viewer's links are {links}, expected the gallery and the explainer")
        viewer.capture_pointer((width // 2, height // 2))
        wait_for("the links hidden while the pointer steers", STEP_DEADLINE,
                 lambda: browser.js("return document.getElementById('links').hidden;"))
        browser.js("document.exitPointerLock();")
        wait_for("the links back once the pointer is let go", STEP_DEADLINE,
                 lambda: not browser.js("return document.getElementById('links').hidden;"))
        say("next, previous and random runs lead where they say, across both ends of the ticks, "
            "with the scale kept; a tile opens index.html?tick=N&scale=S on that world, whose "
            "links lead back and stand aside while the pointer steers")


# Each page, its tick parameter, its refusals' opening words, and how to see what it drew and
# what it took from the address: the tiles' ticks and the viewer link (gallery), the numbers and
# the viewer link (explainer).
ADDRESS_PAGES = [
    ("gallery.html", "from", "The gallery cannot show: ",
     "document.querySelectorAll('.tile').length",
     "var t = document.querySelector('.tile'); return t ? [Number(t.dataset.tick),"
     " document.getElementById('viewer').getAttribute('href')] : null;"),
    ("explain.html", "tick", "The explainer cannot show: ",
     "document.getElementById('view').dataset.frames || 0",
     "var v = document.getElementById('view'); return v.dataset.frames ? [Number("
     "document.getElementById('numbers').textContent.split('\\n')[0].split(' ')[1]),"
     " document.getElementById('viewer').getAttribute('href')] : null;"),
]


def expected_reading(name, outcome):
    """What a page that read the address whole shows: its tick and its link to the viewer."""
    scale = f"scale={outcome.scale}" if outcome.scale is not None else ""
    if name == "gallery.html":
        return [outcome.tick, "index.html?" + scale if scale else "index.html"]
    return [outcome.tick, f"index.html?tick={outcome.tick}" + (f"&{scale}" if scale else "")]


def case_address_values(page, new_browser, **_):
    """The table of address values (address_values.py), as the viewer has it, on the gallery
    and the explainer: each refused value in one line with nothing drawn, each accepted one read
    whole."""
    with session(page, new_browser) as (browser, server):
        for name, parameter, opener, drawn, reading in ADDRESS_PAGES:
            refused = 0
            for label, query, outcome in address_values.cases(parameter):
                browser.open(server.base + name + query)
                what = f"{name}, {label} ({query[:60]})"
                if isinstance(outcome, address_values.Refused):
                    line = opener + outcome.reason
                    wait_for(f"{what}: the line {line!r}", STEP_DEADLINE,
                             lambda: browser.js("return document.getElementById('line')"
                                                ".textContent;") == line)
                    shown = browser.js(f"return {drawn};")
                    if int(shown) != 0:
                        raise Failure(f"{what}: {shown} drawn, expected none")
                    refused += 1
                    continue
                expected = expected_reading(name, outcome)
                wait_for(f"{what}: the tick and the viewer link {expected}", STEP_DEADLINE,
                         lambda: browser.js(reading) == expected)
            say(f"{name}: {refused} address values refused with one line, nothing drawn; the "
                "others read whole")


def case_loader_lines(page, new_browser, **_):
    """The pages' one loader: without the program's .wasm, and in a browser without
    WebAssembly, the gallery and the explainer say so in the viewer's own words."""
    with tempfile.TemporaryDirectory(prefix="mirn-pages-") as copy:
        for name in os.listdir(page):
            if name != "mirn.wasm":
                shutil.copy(os.path.join(page, name), copy)
        runs = [(copy, {}, "mirn could not load mirn.wasm: 404"),
                (page, {"wasm": False}, NO_WASM_LINE)]
        for folder, options, line in runs:
            with session(folder, new_browser, **options) as (browser, server):
                for name in ("gallery.html", "explain.html"):
                    browser.open(server.base + name + "?tick=5&from=5")
                    wait_for(f"{name}: the line {line!r}", STEP_DEADLINE,
                             lambda: browser.js("return document.getElementById('line')"
                                                ".textContent;") == line)
                    if folder == copy:
                        # The loader's own fetch, and no second one of the program's.
                        asked = [path for path in server.requested if path.endswith(".wasm")]
                        server.requested.clear()
                        if asked != ["/mirn.wasm"]:
                            raise Failure(f"{name}: without mirn.wasm the page asked for "
                                          f"{asked}, expected /mirn.wasm once")
        say("without mirn.wasm (asked for once) and without WebAssembly, both pages say so in one "
            "line")


# ----------------------------------------------------------------------------------------------
# The explainer.

EXPLAIN_TICK = 31337
EXPLAIN_SIZE = (1200, 900)
# The viewer's scale in that window, by hand: 300 x 225 at 4 leaves the view 48 rows down and 52
# above the bottom, room for the bar (28) and the line (44); at 5, 240 x 180 is below 256 x 201.
EXPLAIN_VIEWER_SCALE = 4
MARKER = (255, 0, 0, 255)


def read_netpbm(path):
    """A P5 or P6 file as written by mirn-snapshot: (width, height, channels, samples)."""
    with open(path, "rb") as file:
        data = file.read()
    magic, size, _, samples = data.split(b"\n", 3)
    width, height = (int(value) for value in size.split())
    return width, height, 1 if magic == b"P5" else 3, samples


def snapshot_rgba(snapshot, out, arguments, name):
    """mirn-snapshot's picture for the arguments, as canvas RGBA bytes."""
    path = os.path.join(out, name)
    run = subprocess.run([snapshot, *arguments, "-o", path], capture_output=True, text=True,
                         timeout=STEP_DEADLINE)
    if run.returncode != 0:
        raise Failure(f"mirn-snapshot {' '.join(arguments)} failed: {run.stderr.strip()}")
    width, height, channels, samples = read_netpbm(path)
    os.remove(path)
    pixels = bytearray(width * height * 4)
    for channel in range(3):
        pixels[channel::4] = samples[(channel if channels == 3 else 0)::channels]
    pixels[3::4] = b"\xff" * (width * height)
    return width, height, bytes(pixels)


def expect_canvas(browser, oracle, element, expected, what):
    width, height, rgba = canvas_bytes(browser, f"return document.getElementById('{element}');")
    if (width, height) != expected[:2] or rgba != expected[2]:
        kept = keep(oracle, width, height, rgba, element)
        raise Failure(f"{what} ({width} x {height}): "
                      f"{first_pixel_difference(width, expected[2], rgba)}; kept {kept}")


def expect_marker(browser, camera, what):
    cell = ((camera[0] >> 4) & 255, (camera[1] >> 4) & 255)
    expected = {((cell[0] + dx) & 255, (cell[1] + dy) & 255) for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    for name in ("height", "smooth", "shade", "cloud"):
        width, _, rgba = canvas_bytes(browser, f"return document.getElementById('over-{name}');")
        marked = {((at // 4) % width, (at // 4) // width) for at in range(0, len(rgba), 4)
                  if tuple(rgba[at:at + 4]) == MARKER}
        if marked != expected:
            raise Failure(f"{what}: the {name} map marks {sorted(marked)}, expected the camera's "
                          f"cell {cell} and the eight around it {sorted(expected)}")
        swept = sum(1 for at in range(3, len(rgba), 4) if rgba[at] != 0) - len(marked)
        if swept <= 0:
            raise Failure(f"{what}: the {name} map shows no swept area")


def case_explain_views(page, oracle, snapshot, out, new_browser, **_):
    tick = EXPLAIN_TICK
    width, height = EXPLAIN_SIZE
    with session(page, new_browser) as (browser, server):
        browser.window(width, height, 1)
        browser.open(server.base + f"explain.html?tick={tick}")

        def frames():
            return int(browser.js("return document.getElementById('view').dataset.frames || 0;"))

        wait_for("the explainer's first view", START_DEADLINE, lambda: frames() > 0)
        for name in ("height", "smooth", "shade", "cloud"):
            expect_canvas(browser, oracle, f"map-{name}",
                          snapshot_rgba(snapshot, out, ["--tick", str(tick), "--map", name,
                                                        "--stretch"], f"{name}.pgm"),
                          f"the {name} map against mirn-snapshot --map {name} --stretch")
        # Unticked, the maps are their bytes as they are.
        browser.js("document.getElementById('stretch').click();")
        for name in ("height", "smooth", "shade", "cloud"):
            expect_canvas(browser, oracle, f"map-{name}",
                          snapshot_rgba(snapshot, out, ["--tick", str(tick), "--map", name],
                                        f"{name}.pgm"),
                          f"the {name} map unstretched against mirn-snapshot --map {name}")
        browser.js("document.getElementById('stretch').click();")
        expect_canvas(browser, oracle, "palette",
                      snapshot_rgba(snapshot, out, ["--palette"], "palette.ppm"),
                      "the palette strip against mirn-snapshot --palette")

        camera = [CAMERA_START, CAMERA_START]

        def check_views(what, passes):
            shown = browser.js("return document.getElementById('view').dataset.camera;")
            if shown != f"{camera[0]},{camera[1]}":
                raise Failure(f"{what}: the page's camera is {shown}, expected {camera}")
            expected = rgba_of_bgr(oracle.frame(tick, *camera))
            expect_canvas(browser, oracle, "view", (256, 200, expected), f"{what}: the view")
            numbers = browser.js("return document.getElementById('numbers').textContent;")
            if f"camera {camera[0]}, {camera[1]} " not in numbers or f"tick {tick}" not in numbers:
                raise Failure(f"{what}: the numbers say {numbers!r}")
            expect_marker(browser, camera, what)
            for name in passes:
                expect_canvas(browser, oracle, name,
                              snapshot_rgba(snapshot, out, ["--tick", str(tick), "--camera",
                                                            f"{camera[0]},{camera[1]}", "--pass",
                                                            name], f"{name}.ppm"),
                              f"{what}: the {name} pass against mirn-snapshot --pass {name}")

        check_views("the first view", ("sky", "terrain"))
        box = browser.js("var b = document.getElementById('view').getBoundingClientRect();"
                         "return [b.left + b.width / 2, b.top + b.height / 2];")
        at = [int(box[0]), int(box[1])]
        browser.click(*at)
        wait_for("the pointer lock after a click on the view", STEP_DEADLINE,
                 lambda: browser.js("return document.pointerLockElement === "
                                    "document.getElementById('view');"))
        # Small and large moves, one past the screen's edge, then left until the camera's cell is
        # 0 and its marker wraps to the map's far edge; each steers as the viewer would in this
        # window (page_model.Run: its scale, its pointer held on its screen, the travel inside a
        # screen pixel kept).
        viewer = Run(browser, oracle, width, height, 1, EXPLAIN_VIEWER_SCALE)
        viewer.camera = list(camera)
        # (WebKit's X input gives less than a single move of 400 pixels; 200 come whole.)
        edge = [(-5000, 40)] if browser.moves_past_edges else [(-200, 0)]
        moves = [(10, -5), (3, 2), (1, 0), (300, -150)] + edge
        step = 0
        while step < 60:
            step += 1
            if step > len(moves):
                # Towards camera_x 8 (cell 0), at most 200 device pixels a move.
                left = (viewer.camera[0] - 8) * EXPLAIN_VIEWER_SCALE
                if viewer.camera[0] >> 4 == 0:
                    break
                moves.append((-min(200, max(left, 1)), 0))
            dx, dy = moves[step - 1]
            before = frames()
            browser.move_by(dx, dy)
            moved = viewer.expect_move(dx, dy)
            camera = list(viewer.camera)
            if moved:
                wait_for(f"move {step} by ({dx}, {dy}): a new view", STEP_DEADLINE,
                         lambda: frames() > before)
            check_views(f"move {step} by ({dx}, {dy}), camera {tuple(camera)}",
                        ("sky", "terrain") if step == len(moves) else ())
        if (camera[0] >> 4) & 255 != 0:
            raise Failure(f"the moves left the camera at {camera}, not in cell column 0")
        say(f"maps and palette equal mirn-snapshot's; {len(moves)} moves, each view exact with its "
            f"marker on the camera's cell (last {tuple(camera)}, wrapped to the far edge); the sky "
            "and terrain passes equal mirn-snapshot --pass at the start and after the last move")


# ----------------------------------------------------------------------------------------------
# Touch.

PHONE = (390, 844, 3)  # CSS pixels and device pixels per CSS pixel
PHONE_VIEWER_SCALE = 4  # 1170 x 2532 device pixels: 292 x 633 at 4 (device_table_test's phone)
DRAG_LINE = "Drag the view to steer, as in the viewer."

# The middle of the element a selector names, in CSS pixels, or null where there is none.
MIDDLE_OF = """
    var element = document.querySelector(arguments[0]);
    if (!element) { return null; }
    var box = element.getBoundingClientRect();
    return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];"""


def case_touch_pages(page, oracle, new_browser, **_):
    """A phone, by touch alone: the viewer's links lead to the gallery and the explainer; the
    gallery pages by its links and a tile opens the viewer on its world; the explainer's links
    work and a drag on its view steers as the viewer steers (Chromium's touch emulation only)."""
    width, height, ratio = PHONE
    with session(page, new_browser) as (browser, server):
        browser.window(width, height, ratio, mobile=True)

        def tap(selector, what):
            at = wait_for(f"{what}: {selector} on the page", STEP_DEADLINE,
                          lambda: browser.js(MIDDLE_OF, selector))
            browser.tap(*at)

        def arrives(path, what):
            """Waits for the page at path (and the query, where path gives one)."""
            probe = "location.pathname + location.search" if "?" in path else "location.pathname"
            wait_for(f"{what}: the page {path}", START_DEADLINE,
                     lambda: browser.js(f"return {probe};") == path)

        browser.open(server.base + "?tick=3000")
        wait_for("the viewer's first frame", START_DEADLINE, lambda: browser.frames() > 0)
        tap("#links a[href='gallery.html']", "the viewer's link to the gallery")
        arrives("/gallery.html", "a tap on the viewer's link to the gallery")
        open_gallery(browser, server, "?from=3000")
        first = gallery_ticks(browser)
        tap("#next", "the gallery's next")
        wait_for("the next run after a tap on next", STEP_DEADLINE,
                 lambda: browser.js("return location.search;").startswith("?from=") and
                 browser.js("return location.search;") != "?from=3000")
        wait_for("the next run's tiles", STEP_DEADLINE,
                 lambda: gallery_ticks(browser) and gallery_ticks(browser)[0][0] > first[-1][0])
        tap("#previous", "the gallery's previous")
        wait_for("the first run again after a tap on previous", STEP_DEADLINE,
                 lambda: gallery_ticks(browser) == first)
        tap(".tile:nth-of-type(2)", "the gallery's second tile")
        arrives(f"/index.html?tick={first[1][0]}", "a tap on the second tile")
        wait_for("the viewer's first frame", START_DEADLINE, lambda: browser.frames() > 0)
        viewer = Run(browser, oracle, width, height, ratio, PHONE_VIEWER_SCALE)
        viewer.wait_for_screen(f"the viewer opened by a tap on the tile of tick {first[1][0]}",
                               oracle.frame(first[1][0], CAMERA_START, CAMERA_START))
        tap("#links a[href='explain.html']", "the viewer's link to the explainer")
        arrives("/explain.html", "a tap on the viewer's link to the explainer")
        wait_for("the explainer's first view", START_DEADLINE, lambda: browser.js(
            "return document.getElementById('view').dataset.frames > 0;"))
        # Opened without a world, the explainer names the one it shows in the address.
        search = browser.js("return location.search;")
        if not search.startswith("?tick=") or not search[6:].isdigit():
            raise Failure(f"the explainer opened from the viewer says {search!r} in the address, "
                          "expected ?tick=N")
        wait_for(f"the explainer's line {DRAG_LINE!r}", STEP_DEADLINE, lambda: browser.js(
            "return document.getElementById('line').textContent;") == DRAG_LINE)
        # Drags on the view, each steering as the viewer's page would on this phone.
        tick = int(search[6:])
        explained = Run(browser, oracle, width, height, ratio, PHONE_VIEWER_SCALE)
        explained.camera = [CAMERA_START, CAMERA_START]
        finger = browser.js(MIDDLE_OF, "#view")
        for dx, dy in ((10, -5), (1, 0), (-40, 30)):
            browser.touch("touchStart", *finger)
            browser.touch("touchMove", finger[0] + dx, finger[1] + dy)
            browser.touch("touchEnd", finger[0] + dx, finger[1] + dy)
            explained.expect_move(dx, dy)
            camera = ",".join(map(str, explained.camera))
            wait_for(f"a drag by ({dx}, {dy}) CSS pixels: the explainer's camera {camera}",
                     STEP_DEADLINE, lambda: browser.js(
                         "return document.getElementById('view').dataset.camera;") == camera)
            expect_canvas(browser, oracle, "view",
                          (256, 200, rgba_of_bgr(oracle.frame(tick, *explained.camera))),
                          f"after a drag by ({dx}, {dy}): the view")
        tap("#viewer", "the explainer's link to the viewer")
        arrives(f"/index.html?tick={tick}", "a tap on the explainer's link to the viewer")
        say("by touch alone: viewer to gallery, next and previous, a tile to the viewer, the "
            "viewer to the explainer, three drags steering it at the viewer's rate, and back")


CASES = {"gallery_tiles": case_gallery_tiles, "gallery_paging": case_gallery_paging,
         "address_values": case_address_values, "loader_lines": case_loader_lines,
         "explain_views": case_explain_views, "touch_pages": case_touch_pages}
# Every case in every engine the harness drives: Chromium's under their own names, the others'
# under the engine's name and theirs.
# Touch comes from Chromium's touch emulation alone.
CHROMIUM_ONLY = {"touch_pages"}
LISTED = {**{name: ("chromium", name) for name in CASES},
          **{f"{engine}_{name}": (engine, name) for engine in MAKERS
             if engine != "chromium" for name in CASES if name not in CHROMIUM_ONLY}}


def start(options, engine, case):
    new_browser = MAKERS[engine]()
    oracle = Oracle(options.oracle, options.out)
    CASES[case](page=options.page, oracle=oracle, snapshot=options.snapshot,
                out=options.out, new_browser=new_browser)

if __name__ == "__main__":
    sys.exit(run_cases(__doc__, LISTED, ["gallery.html", "explain.html"], start, snapshot=True))
