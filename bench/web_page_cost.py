#!/usr/bin/python3
"""mirn-web-cost: what the viewer costs a browser, in headless Chromium. Never run as a test.

  bench/web_page_cost.py --page build/web [--idle SECONDS] [--moves N] [--rounds R]

  idle     the page's main-thread work while the program waits for input after its first frame
           (nothing pressed or moved): the renderer's main-thread tasks in the trace (toplevel
           RunTask), the timers that fired and the animation frames among them, and the task
           time DevTools counts (Performance.getMetrics' TaskDuration); beside it the same for an
           empty page of the same server, the browser's own floor
  latency  the time from a mouse movement's event (its timeStamp) to the frame it gives on the
           canvas (the program's putImageData returning), under the pointer lock, over N moves
           each waited for; median, 99th percentile and the largest, in milliseconds

Runs under Debian's Python (/usr/bin/python3) with python3-selenium and chromium-driver; shares
the page's server with the browser tests (tests/web). Figures swing with the machine's load: run
it with the machine quiet, a few rounds, and give the spread.
"""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_common import CLICK_LINE, START_DEADLINE, STEP_DEADLINE, wait_for  # noqa: E402
from page_model import PageServer  # noqa: E402

TICK = 3000000001
WINDOW = (1280, 720)  # CSS pixels at one device pixel each: scale 3, the view at (256, 60)

# Before the page's own scripts: every movement's event time, and the time each picture is put on
# the canvas; wait_frames(n) resolves once n pictures were put after the last reset.
PROBES = """
    window.mirnCost = {moves: [], frames: [], waiting: null};
    window.addEventListener('mousemove', function (event) {
        mirnCost.moves.push(event.timeStamp);
    }, true);
    var put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function () {
        put.apply(this, arguments);
        mirnCost.frames.push(performance.now());
        var waiting = mirnCost.waiting;
        if (waiting && mirnCost.frames.length >= waiting[0]) {
            mirnCost.waiting = null;
            waiting[1]();
        }
    };"""


# Trace events of script run by the page, and of V8's collections of its garbage.
SCRIPT_EVENTS = {"FunctionCall", "TimerFire", "FireAnimationFrame", "EventDispatch",
                 "EvaluateScript", "v8.callFunction", "RunMicrotasks"}
GC_EVENTS = {"V8.GC_MC_INCREMENTAL", "V8.GC_MC_SWEEP", "MajorGC", "MinorGC",
             "V8.GC_SCAVENGER"}


def chromium():
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    profile = tempfile.mkdtemp(prefix="mirn-cost-")
    options = Options()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    arguments = ["--headless=new", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--window-size={WINDOW[0]},{WINDOW[1]}", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium refuses to start as root otherwise
    for argument in arguments:
        options.add_argument(argument)
    # chromium-driver traces for the performance log; each read of the log ends the trace so far
    # and starts the next.
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    options.add_experimental_option("perfLoggingPrefs", {
        "enableNetwork": False, "enablePage": False,
        "traceCategories": "toplevel,devtools.timeline"})
    driver = webdriver.Chrome(options=options,
                              service=Service(shutil.which("chromedriver") or
                                              "/usr/bin/chromedriver"))
    driver.set_script_timeout(STEP_DEADLINE)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": WINDOW[0], "height": WINDOW[1], "deviceScaleFactor": 1,
                            "mobile": False})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBES})
    driver.execute_cdp_cmd("Performance.enable", {})
    return driver, profile


def trace_events(driver):
    events = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") == "Tracing.dataCollected":
            events.append(message["params"])
    return events


def task_seconds(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return {metric["name"]: metric["value"] for metric in metrics}["TaskDuration"]


def idle_figures(driver, seconds):
    """Main-thread tasks, timers fired, animation frames and task seconds over `seconds` idle,
    between two marks the page puts in the trace (chromium-driver hands the trace over once, on
    the first read of the log)."""
    driver.execute_script("console.timeStamp('mirn-idle-begins');")
    before = task_seconds(driver)
    time.sleep(seconds)  # a benchmark's idle span: nothing is waited for
    after = task_seconds(driver)
    driver.execute_script("console.timeStamp('mirn-idle-ends');")
    events = trace_events(driver)
    main = {(event["pid"], event["tid"]) for event in events
            if event.get("ph") == "M" and event.get("name") == "thread_name" and
            event.get("args", {}).get("name") == "CrRendererMain"}
    on_main = [event for event in events if (event.get("pid"), event.get("tid")) in main]
    marks = {event.get("args", {}).get("data", {}).get("message"): event["ts"]
             for event in on_main if event.get("name") == "TimeStamp"}
    begins, ends = marks.get("mirn-idle-begins"), marks.get("mirn-idle-ends")
    if begins is None or ends is None:
        raise SystemExit(f"the trace lacks the page's marks ({len(events)} events)")
    # Tasks that began after the first mark's task and ended before the second's began (the
    # reads of the metrics between them run no task of the page's main thread).
    inside = [event for event in on_main if event.get("ph") == "X" and begins < event["ts"] and
              event["ts"] + event.get("dur", 0) < ends]
    count = lambda name: sum(1 for event in inside if event.get("name") == name)  # noqa: E731
    tasks = [event for event in inside if event.get("name") in ("ThreadControllerImpl::RunTask",
                                                                  "RunTask")]
    # The tasks that ran any of the page's script (a timer, an event handler, a callback) or
    # collected its garbage.
    within = lambda task, names: any(  # noqa: E731
        event.get("name") in names and task["ts"] <= event["ts"] <= task["ts"] + task["dur"]
        for event in inside)
    return {"tasks": len(tasks),
            "script_tasks": sum(1 for task in tasks if within(task, SCRIPT_EVENTS)),
            "gc_tasks": sum(1 for task in tasks if within(task, GC_EVENTS)),
            "timers": count("TimerFire"), "animation_frames": count("FireAnimationFrame"),
            "task_ms": round((after - before) * 1000, 1), "seconds": (ends - begins) / 1e6}


def started(driver, server, path):
    driver.get(server.base + path)
    wait_for("the first frame", START_DEADLINE, lambda: driver.execute_script(
        "var c = document.getElementById('screen'); return c && c.dataset.frames > 0;"))
    wait_for("the line asking for a click", STEP_DEADLINE, lambda: driver.execute_script(
        "return document.getElementById('line').textContent;") == CLICK_LINE)


def latencies(driver, moves):
    """Milliseconds from each movement's event to its frame on the canvas."""
    mouse = lambda kind, x, y, **more: driver.execute_cdp_cmd(  # noqa: E731
        "Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, **more})
    mouse("mouseMoved", 640, 360)
    mouse("mousePressed", 640, 360, button="left", clickCount=1)
    mouse("mouseReleased", 640, 360, button="left", clickCount=1)
    wait_for("the pointer lock", STEP_DEADLINE, lambda: driver.execute_script(
        "return document.pointerLockElement !== null;"))
    wait_for("the line to go", STEP_DEADLINE, lambda: driver.execute_script(
        "return document.getElementById('line').textContent;") == "")
    driver.execute_script("mirnCost.moves = []; mirnCost.frames = [];")
    x = 640
    for at in range(moves):
        # Six CSS pixels at scale 3: two screen pixels, a new view every time.
        x += 6 if at % 2 == 0 else -6
        mouse("mouseMoved", x, 360)
        driver.execute_async_script(
            "var done = arguments[arguments.length - 1], n = arguments[0];"
            "if (mirnCost.frames.length >= n) { done(); } else { mirnCost.waiting = [n, done]; }",
            at + 1)
    moved, frames = driver.execute_script("return [mirnCost.moves, mirnCost.frames];")
    if len(moved) != moves or len(frames) != moves:
        raise SystemExit(f"{len(moved)} movements and {len(frames)} frames for {moves} moves")
    return [frame - event for event, frame in zip(moved, frames)]


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--moves", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=3)
    arguments = parser.parse_args()
    blank = tempfile.mkdtemp(prefix="mirn-blank-")
    with open(os.path.join(blank, "index.html"), "w") as page:
        page.write("<!DOCTYPE html><title>blank</title><canvas id=screen data-frames=1></canvas>"
                   f"<p id=line>{CLICK_LINE}</p>")
    servers = {"viewer": PageServer(arguments.page), "empty page": PageServer(blank)}
    try:
        for round_number in range(1, arguments.rounds + 1):
            # The viewer and the empty page in turns, each in a browser of its own.
            for name, server in servers.items():
                driver, profile = chromium()
                try:
                    started(driver, server, f"?tick={TICK}")
                    figures = idle_figures(driver, arguments.idle)
                    line = (f"round {round_number}, {name}: {figures['seconds']:.1f} s idle after "
                            "the "
                            f"first frame: {figures['tasks']} main-thread tasks ("
                            f"{figures['script_tasks']} running the page's script, "
                            f"{figures['gc_tasks']} collecting garbage), "
                            f"{figures['timers']} timers fired, {figures['animation_frames']} "
                            f"animation frames, {figures['task_ms']} ms of task time")
                    if name == "viewer":
                        taken = latencies(driver, arguments.moves)
                        line += (f"; movement to frame over {arguments.moves} moves: median "
                                 f"{statistics.median(taken):.2f} ms, 99th percentile "
                                 f"{percentile(taken, 0.99):.2f} ms, largest {max(taken):.2f} ms")
                    print(line, flush=True)
                finally:
                    driver.quit()
                    shutil.rmtree(profile, ignore_errors=True)
    finally:
        for server in servers.values():
            server.close()
        shutil.rmtree(blank, ignore_errors=True)


if __name__ == "__main__":
    main()
