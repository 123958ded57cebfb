#!/usr/bin/python3
"""The viewer page's flights that fly themselves, in Chromium, pixel for pixel.

  flight_page_test.py --page DIR --oracle PROGRAM --snapshot PROGRAM --out DIR CASE
  flight_page_test.py --list      the cases' names, one a line (selenium is not needed for this)

The page's clock (performance.now, which the program's steady clock reads) is the test's own,
set before the page's scripts run: it stands still until the test moves it on, so every instant
is known and nothing waits by sleeping. Expected views come from mirn-view-oracle (frames, and the
autopilot's cameras from autopilot/autopilot.h). Cases:

  autopilot_course     ?autopilot=1 at the default rate and with ?fps=: at each of a series of
                       instants (each side of the moves' times, a leg's turn and far on) the
                       screen is exactly the view after the autopilot's moves due by then
  autopilot_take_over  the autopiloted page captured by a click: a real move takes over, its
                       frame exact; after the clock has gone far on, the next moves show that
                       nothing but the hand steered
  record_round_trip    the record button, pressed, then steering (two moves at one time, one
                       past the screen's edge), then Save flight: the file the browser downloads
                       is byte for byte the flight flown, and mirn-snapshot --flight --at draws,
                       at each side of its moves, byte for byte the still of the view seen then;
                       a flight recorded after a move names the camera it starts from; one
                       that the key q ends is kept, ending there, and saved after

Runs under Debian's Python (/usr/bin/python3), where python3-selenium is installed.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_common import (CAMERA_START, CLICK_LINE, ENDED_LINE,  # noqa: E402
                            START_DEADLINE, STEP_DEADLINE, Failure, run_cases, say, wait_for)
from browser_engines import MAKERS  # noqa: E402
from page_model import Oracle, Run, session  # noqa: E402

FLIGHT_TICK = 0x89ABCDEF
DEFAULT_RATE = "default"  # mirn-view-oracle's name for the rate without ?fps=
CLOCK_START = 5000.0  # the page's clock when it loads: any reading

# The page's clock, the test's: performance.now reads window.mirnTestClock.
TEST_CLOCK = f"""
window.mirnTestClock = {CLOCK_START};
performance.now = function () {{ return window.mirnTestClock; }};
"""


def set_clock(browser, ms):
    """Moves the page's clock to `ms` milliseconds past its start."""
    browser.js(f"window.mirnTestClock = {CLOCK_START} + arguments[0];", ms)


def autopilot_cameras(oracle, tick, rate, instants):
    """The cameras after the autopilot's moves due by each instant, from mirn-view-oracle."""
    run = subprocess.run([oracle.program, "autopilot", str(tick), str(rate),
                          *map(str, instants)], capture_output=True, text=True,
                         timeout=STEP_DEADLINE)
    lines = run.stdout.split("\n")[:-1]
    if run.returncode != 0 or len(lines) != len(instants):
        raise Failure(f"mirn-view-oracle autopilot failed: {run.stderr.strip()}")
    return [list(map(int, line.split())) for line in lines]


def autopiloted(browser, oracle, query):
    """The viewer opened at 800 x 600 with `query` on the test's clock, its first frame drawn."""
    browser.window(800, 600, 1)
    browser.before_page(TEST_CLOCK)
    run = Run(browser, oracle, 800, 600, 1, 2)  # 400 x 300 at 2, as the fixed_tick run has it
    run.tick = FLIGHT_TICK
    browser.open(browser.base + query)
    wait_for("the first frame", START_DEADLINE, lambda: browser.frames() > 0)
    return run


def fly_through(run, oracle, rate, instants):
    """Sets the clock to each instant in turn and waits for exactly the autopilot's view then."""
    for ms, camera in zip(instants, autopilot_cameras(oracle, FLIGHT_TICK, rate, instants)):
        set_clock(run.browser, ms)
        run.camera = camera
        run.wait_for_screen(f"the autopilot at {rate} moves a second, {ms} ms: camera {camera}",
                            oracle.frame(FLIGHT_TICK, *camera))


# Instants in ms: the first move (due at 0) alone, each side of the next moves' times (25 a
# second by default: every 40 ms), each side of the first leg's end (3000 ms), and far on.
COURSES = [
    (DEFAULT_RATE, "", [0, 39, 40, 41, 79, 80, 1000, 2999, 3000, 3001, 10000, 10001]),
    # 40 a second: a move every 25 ms.
    (40, "&fps=40", [0, 24, 25, 26, 49, 50, 2975, 3000, 3025, 7777]),
]


def case_autopilot_course(page, oracle, new_browser, **_):
    for rate, extra, instants in COURSES:
        with session(page, new_browser) as (browser, server):
            browser.base = server.base
            run = autopiloted(browser, oracle, f"?tick={FLIGHT_TICK}&autopilot=1{extra}")
            fly_through(run, oracle, rate, instants)
            say(f"?autopilot=1{extra}: at {len(instants)} instants up to {instants[-1]} ms the "
                f"screen is exactly the view after the autopilot's moves due by then")


def case_autopilot_take_over(page, oracle, new_browser, **_):
    with session(page, new_browser) as (browser, server):
        browser.base = server.base
        run = autopiloted(browser, oracle, f"?tick={FLIGHT_TICK}&autopilot=1")
        fly_through(run, oracle, DEFAULT_RATE, [0, 1000, 4000])
        run.capture_pointer((400, 300))
        run.move("the hand's first move, taking over", 12, -7)
        # Far on: the autopilot's moves would be due now. The program looks for them after each
        # move it takes, so a move shown exactly after the next one proves none came.
        set_clock(browser, 60000)
        run.move("the hand after the clock went on", -30, 20)
        run.move("and again", 5, -40)
        say("a real move takes over the autopilot: its frame and the later ones are the hand's "
            "alone, though the clock went on a minute")


def signed16(value):
    value &= 0xFFFF
    return value - 0x10000 if value >= 0x8000 else value


def press_record(browser, label):
    box = browser.js("var b = document.getElementById('record').getBoundingClientRect();"
                     "return [b.left + b.width / 2, b.top + b.height / 2];")
    browser.click(*box)
    wait_for(f"the button saying {label!r}", STEP_DEADLINE, lambda: browser.js(
        "return document.getElementById('record').textContent;") == label)


def saved_file(folder, before):
    """The one new file the browser has finished downloading into `folder`, as bytes."""
    def finished():
        names = [name for name in os.listdir(folder) if name not in before]
        done = [name for name in names if not name.endswith(".crdownload")]
        return done if len(done) == 1 and len(names) == 1 else None
    name = wait_for("the saved flight file", STEP_DEADLINE, finished)[0]
    with open(os.path.join(folder, name), "rb") as file:
        return name, file.read()


def still(snapshot, arguments, path):
    run = subprocess.run([snapshot, *arguments, "-o", path], capture_output=True, text=True,
                         timeout=STEP_DEADLINE)
    if run.returncode != 0:
        raise Failure(f"mirn-snapshot {' '.join(arguments)} failed: {run.stderr.strip()}")
    with open(path, "rb") as file:
        return file.read()


def record_flight(browser, run, steps, end_ms, before_ms=None, ended=False):
    """Makes the moves (ms, dx, dy) of `steps` at their times (CSS pixels, ms since the press of
    Record at 1000 ms; with before_ms, the first of them before the press, a flight from elsewhere),
    lets the pointer go and presses Save flight at end_ms (ended: the key q ends the program at
    end_ms, and Save flight is pressed a second later). Returns the file's expected text, the
    (ms, camera) of every view from the start and the file the browser saved."""
    start_ms = 1000
    run.capture_pointer((400, 300))
    if before_ms is not None:
        set_clock(browser, before_ms)
        run.move("before the recording", *steps[0][1:])
        steps = steps[1:]
    browser.js("document.exitPointerLock();")
    wait_for("the line asking for a click once the pointer is let go", STEP_DEADLINE,
             lambda: browser.line() == CLICK_LINE)
    set_clock(browser, start_ms)
    press_record(browser, "Save flight")
    start_camera = list(run.camera)
    lines = [f"mirn-flight 1\ntick {run.tick}\nscreen {run.screen[0]} {run.screen[1]}\nscale "
             f"{run.layout.scale}\n"]
    if start_camera != [CAMERA_START, CAMERA_START]:
        lines.append(f"camera {start_camera[0]} {start_camera[1]}\n")
    views = [(0, start_camera)]
    run.capture_pointer((400, 300))
    for ms, dx, dy in steps:
        set_clock(browser, start_ms + ms)
        before = list(run.camera)
        run.move(f"recorded at {ms} ms", dx, dy)
        lines.append(f"move {signed16(run.camera[0] - before[0])} "
                     f"{signed16(before[1] - run.camera[1])} {ms}\n")
        views.append((ms, list(run.camera)))
    set_clock(browser, start_ms + end_ms)
    if ended:
        browser.key("q")
        wait_for("the line saying mirn has ended", STEP_DEADLINE,
                 lambda: browser.line() == ENDED_LINE)
        set_clock(browser, start_ms + end_ms + 1000)
    else:
        browser.js("document.exitPointerLock();")
        wait_for("the line asking for a click once the pointer is let go", STEP_DEADLINE,
                 lambda: browser.line() == CLICK_LINE)
    before = set(os.listdir(browser.downloads))
    press_record(browser, "Record")
    lines.append(f"end {end_ms}\n")
    return "".join(lines).encode(), views, saved_file(browser.downloads, before)


# Flights in ms since the press of Record and CSS pixels, moves of whole screen pixels (two CSS
# pixels each at scale 2): two at one time, one far past the screen's left and top edges; then one
# recorded after a move made before the press, so from another camera; then one the key q ends,
# saved after the end: (moves, end, time of the move before the press, ended by the key).
FLIGHTS = [([(500, 10, -6), (500, 4, 4), (1250, -900, -700), (2000, 60, 2)], 3000, None, False),
           ([(None, 30, -50), (300, -8, 20)], 1000, 500, False),
           ([(700, -6, -6)], 1500, None, True)]


def case_record_round_trip(page, oracle, new_browser, snapshot, out, **_):
    for number, (steps, end_ms, before_ms, ended) in enumerate(FLIGHTS, 1):
        # A browser each: Chromium asks before a site's second download.
        with session(page, new_browser) as (browser, server):
            browser.downloads = tempfile.mkdtemp(prefix="flights-", dir=out)
            browser.cdp("Browser.setDownloadBehavior",
                        {"behavior": "allow", "downloadPath": browser.downloads})
            browser.window(800, 600, 1)
            browser.before_page(TEST_CLOCK)
            run = Run(browser, oracle, 800, 600, 1, 2)
            run.tick = FLIGHT_TICK
            run.camera = [CAMERA_START, CAMERA_START]
            browser.open(f"{server.base}?tick={FLIGHT_TICK}")
            wait_for("the first frame", START_DEADLINE, lambda: browser.frames() > 0)
            run.wait_for_screen("the first screen", oracle.frame(FLIGHT_TICK, *run.camera))
            expected, views, (name, saved) = record_flight(browser, run, steps, end_ms,
                                                           before_ms, ended)
        if saved != expected:
            raise Failure(f"flight {number}: the saved file {name} is {saved!r}, expected "
                          f"{expected!r}")
        path = os.path.join(out, f"flight-{number}.txt")
        with open(path, "wb") as file:
            file.write(saved)
        instants = sorted({ms for ms, _ in views} | {ms + 1 for ms, _ in views if ms < end_ms}
                          | {end_ms})
        for ms in instants:
            camera = [camera for at, camera in views if at <= ms][-1]
            drawn = still(snapshot, ["--flight", path, "--at", str(ms)],
                          os.path.join(out, "flight-still.png"))
            seen = still(snapshot, ["--tick", str(FLIGHT_TICK), "--camera",
                                    f"{camera[0]},{camera[1]}"],
                         os.path.join(out, "camera-still.png"))
            if drawn != seen:
                raise Failure(f"flight {number}: mirn-snapshot --flight {path} --at {ms} is not "
                              f"the still of camera {camera}, the view seen then")
        say(f"flight {number}: {name} is byte for byte the flight flown ({len(views) - 1} moves"
            f"{', from camera ' + str(views[0][1]) if before_ms is not None else ''}"
            f"{', ended by the key q and saved after' if ended else ''}); "
            f"mirn-snapshot --flight --at gives the view seen at {len(instants)} instants")


CASES = {"autopilot_course": case_autopilot_course,
         "autopilot_take_over": case_autopilot_take_over,
         "record_round_trip": case_record_round_trip}
# The page's clock is replaced through Chromium's DevTools before the page's scripts run.
LISTED = {name: ("chromium", name) for name in CASES}


def start(options, engine, case):
    new_browser = MAKERS[engine]()
    oracle = Oracle(options.oracle, options.out)
    CASES[case](page=options.page, oracle=oracle, snapshot=options.snapshot,
                out=options.out, new_browser=new_browser)

if __name__ == "__main__":
    sys.exit(run_cases(__doc__, LISTED, ["index.html"], start, snapshot=True))
