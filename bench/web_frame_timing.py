#!/usr/bin/python3
"""The web build's renderer against the native one, and the page's frames on a slow core.

  bench/web_frame_timing.py node        render_frame in WebAssembly under node against the native
                                        one, both renderers (mirn-bench-rounds in both builds)
  bench/web_frame_timing.py chromium    the page's own programs in headless Chromium (mirn.wasm:
                                        the shipped renderer with SIMD; mirn-plain.wasm: the plain
                                        one) against the native renderers
  bench/web_frame_timing.py throttled   the page's programs in Chromium with DevTools' CPU
                                        slowdown (Emulation.setCPUThrottlingRate, --rate, 4 by
                                        default): time per frame, and the page's whole move on a
                                        phone-sized touch screen, from the touch to its frame shown

Each figure comes from rounds timed in turns: in a round one side renders --passes passes over
mirn-bench's camera path (the world and path are asked of the native program, which owns them),
then the other, the order swapping every round, so both see the same moments of a shared
machine; the median and range of the per-round ratios are printed. Both sides take the same
clock, the monotonic one (a page has no other). The frames are checked to be the same on both
sides (a checksum of the path's last frame).

Needs the release and web builds (cmake --preset release && cmake --build --preset release
--target mirn-bench-rounds; cmake --preset web && cmake --build --preset web), node, and for the
Chromium figures chromium, chromium-driver and python3-selenium (scripts/deps.sh test). Runs under
Debian's Python (/usr/bin/python3). A benchmark, never a test.
"""

import argparse
import functools
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEADLINE = 120  # seconds for any one answer from a program or a page
POLL = 0.002

# The measuring page: one of the page's two programs, loaded without starting it as the gallery
# loads it, timing passes over a camera path through the program's own page_render_view.
MEASURE_PAGE = """<!doctype html>
<meta charset="utf-8">
<title>mirn frame timing</title>
<script>
var Module = {noInitialRun: true, onRuntimeInitialized: function () { window.ready = true; }};
window.timePasses = function (passes, tick, x, y, stepX, stepY, frames) {
  if (window.builtTick !== tick) {
    Module._page_build_world(tick);
    window.builtTick = tick;
  }
  var start = performance.now();
  var at = 0;
  for (var pass = 0; pass < passes; ++pass) {
    for (var i = 0; i < frames; ++i) {
      at = Module._page_render_view((x + i * stepX) & 0xFFFF, (y + i * stepY) & 0xFFFF);
    }
  }
  var spent = performance.now() - start;
  return [spent * 1e6, checksum(Module.HEAPU8.subarray(at, at + 256 * 200 * 3))];
};
function checksum(bytes) {
  var hash = 2166136261;
  for (var i = 0; i < bytes.length; ++i) {
    hash = Math.imul(hash ^ bytes[i], 16777619) >>> 0;
  }
  return hash;
}
document.write('<script src="' + new URLSearchParams(location.search).get('program') +
               '.js"><\\/script>');
</script>
"""

# Before the viewer's own scripts: the time of every touch move and of every frame shown.
WATCH_MOVES = """
window.moveTimes = [];
window.shownTimes = [];
document.addEventListener('touchmove', function () { moveTimes.push(performance.now()); },
                          {capture: true, passive: true});
new MutationObserver(function () {
  var canvas = document.getElementById('screen');
  if (canvas) {
    new MutationObserver(function () { shownTimes.push(performance.now()); })
        .observe(canvas, {attributes: true, attributeFilter: ['data-frames']});
    this.disconnect();
  }
}).observe(document, {childList: true, subtree: true});
"""
SIMD_REFUSED = "WebAssembly.validate = function () { return false; };"


class Failure(Exception):
    pass


def wait_for(what, probe):
    deadline = time.monotonic() + DEADLINE
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {DEADLINE} s")
        time.sleep(POLL)


class RoundsProgram:
    """mirn-bench-rounds, native or under node: one answer per command."""

    def __init__(self, command):
        if shutil.which(command[0]) is None:
            raise Failure(f"{command[0]} is missing: scripts/deps.sh test")
        if not os.path.exists(command[-1]):
            raise Failure(f"{command[-1]} is missing: build it (see --help)")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            raise Failure(f"{self.process.args} ended without answering {line!r}")
        return answer.split()

    def path(self):
        return [int(field) for field in self.ask("path")]

    def time(self, renderer, passes):
        """The time of the passes, and the checksum of the path's last frame."""
        spent, frame_checksum = self.ask(f"{renderer} {passes}")
        return float(spent), int(frame_checksum)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=DEADLINE)


class PageServer:
    def __init__(self, root):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=root))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Chromium:
    def __init__(self):
        try:
            from selenium import webdriver
            from selenium.webdriver.chrome.options import Options
            from selenium.webdriver.chrome.service import Service
        except ImportError as error:
            raise Failure(f"python3-selenium is missing ({error}): scripts/deps.sh test")
        chromium = shutil.which("chromium")
        chromedriver = shutil.which("chromedriver")
        if not chromium or not chromedriver:
            raise Failure("chromium or chromium-driver is missing: scripts/deps.sh test")
        self.profile = tempfile.mkdtemp(prefix="mirn-timing-chromium-")
        options = Options()
        options.binary_location = chromium
        for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", f"--user-data-dir={self.profile}"]:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to start as root otherwise
        self.driver = webdriver.Chrome(options=options, service=Service(chromedriver))
        self.driver.set_script_timeout(DEADLINE)

    def cdp(self, command, parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


class PageProgram:
    """One of the page's programs in the measuring page of a Chromium tab."""

    def __init__(self, browser, base, program):
        self.browser = browser
        browser.driver.get(f"{base}measure.html?program={program}")
        wait_for(f"{program}.wasm loaded", lambda: browser.js("return window.ready === true;"))

    def time(self, passes, path):
        spent, frame_checksum = self.browser.js(
            "return timePasses(arguments[0], arguments[1], arguments[2], arguments[3], "
            "arguments[4], arguments[5], arguments[6]);", passes, *path)
        return float(spent), int(frame_checksum)


def same_frame(native, web, what):
    if native[1] != web[1]:
        raise Failure(f"{what} drew another last frame than the native renderer "
                      f"(checksums {web[1]} and {native[1]})")


def median_and_range(values):
    return statistics.median(values), min(values), max(values)


def in_turns(rounds, first, second):
    """Per-round (first, second) times, the order swapping every round."""
    times = []
    for round_number in range(rounds):
        if round_number % 2 == 0:
            a = first()
            b = second()
        else:
            b = second()
            a = first()
        times.append((a, b))
    return times


def report(label, times, frames, names):
    ratios = [b / a for a, b in times]
    first = statistics.median(a for a, _ in times) / frames / 1000
    second = statistics.median(b for _, b in times) / frames / 1000
    ratio, lowest, highest = median_and_range(ratios)
    print(f"  {label:<9} {names[0]} {first:8.1f} us   {names[1]} {second:8.1f} us   "
          f"{names[1]} / {names[0]} = {ratio:.2f} (per-round ratios {lowest:.2f}-{highest:.2f})")


def native_program(arguments):
    return RoundsProgram([os.path.join(arguments.release, "mirn-bench-rounds")])


def run_node(arguments):
    native = native_program(arguments)
    node = RoundsProgram(["node", "--no-experimental-fetch",
                          os.path.join(ROOT, "bench", "rounds_node.js"),
                          os.path.join(arguments.web_build, "mirn-bench-rounds.js")])
    try:
        path = native.path()
        if node.path() != path:
            raise Failure("the native and web programs fly different paths")
        frames = path[-1] * arguments.passes
        print(f"render_frame natively and as WebAssembly under node, in {arguments.rounds} "
              f"rounds in turns of {frames} frames each, per frame (median):")
        for renderer in ("shipped", "plain"):
            for _ in range(arguments.warm_up):
                same_frame(native.time(renderer, arguments.passes),
                           node.time(renderer, arguments.passes), renderer)
            times = in_turns(arguments.rounds, lambda: native.time(renderer, arguments.passes)[0],
                             lambda: node.time(renderer, arguments.passes)[0])
            report(renderer, times, frames, ("native", "node"))
    finally:
        native.close()
        node.close()


def measuring_folder(arguments):
    folder = tempfile.mkdtemp(prefix="mirn-timing-page-")
    for program in ("mirn", "mirn-plain"):
        for suffix in (".js", ".wasm"):
            source = os.path.join(arguments.page, program + suffix)
            if not os.path.exists(source):
                raise Failure(f"{source} is missing: cmake --preset web && cmake --build --preset web")
            os.symlink(os.path.abspath(source), os.path.join(folder, program + suffix))
    with open(os.path.join(folder, "measure.html"), "w") as page:
        page.write(MEASURE_PAGE)
    return folder


def run_chromium(arguments):
    native = native_program(arguments)
    folder = measuring_folder(arguments)
    server = PageServer(folder)
    browser = Chromium()
    try:
        path = native.path()
        frames = path[-1] * arguments.passes
        print(f"render_frame natively and in the page's programs in headless Chromium, in "
              f"{arguments.rounds} rounds in turns of {frames} frames each, per frame (median):")
        for renderer, program in (("shipped", "mirn"), ("plain", "mirn-plain")):
            page = PageProgram(browser, server.base, program)
            for _ in range(arguments.warm_up):
                same_frame(native.time(renderer, arguments.passes),
                           page.time(arguments.passes, path), program + ".wasm")
            times = in_turns(arguments.rounds, lambda: native.time(renderer, arguments.passes)[0],
                             lambda: page.time(arguments.passes, path)[0])
            report(renderer, times, frames, ("native", program + ".wasm"))
    finally:
        browser.close()
        server.close()
        native.close()
        shutil.rmtree(folder, ignore_errors=True)


def page_moves(browser, base, simd, moves):
    """Touch moves on a phone-sized screen, one at a time: from each touch to its frame shown."""
    browser.cdp("Emulation.setDeviceMetricsOverride",
                {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    scripts = [WATCH_MOVES] + ([] if simd else [SIMD_REFUSED])
    added = [browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": script})["identifier"]
             for script in scripts]
    try:
        browser.driver.get(f"{base}index.html?tick=31337")
        wait_for("the first frame", lambda: browser.js("return shownTimes.length > 0;"))
        finger = [195, 400]
        browser.cdp("Input.dispatchTouchEvent",
                    {"type": "touchStart", "touchPoints": [{"x": finger[0], "y": finger[1]}]})
        for move in range(moves):
            shown = browser.js("return shownTimes.length;")
            finger[0] += 8 if move % 2 == 0 else -8
            browser.cdp("Input.dispatchTouchEvent",
                        {"type": "touchMove", "touchPoints": [{"x": finger[0], "y": finger[1]}]})
            wait_for("the move's frame",
                     lambda: browser.js("return shownTimes.length;") > shown)
        browser.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        moved, shown = browser.js("return [moveTimes, shownTimes];")
        # The first frame shown came before any move; each move's frame follows it.
        return [shown[1 + i] - moved[i] for i in range(moves)]
    finally:
        for identifier in added:
            browser.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": identifier})
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
        browser.cdp("Emulation.clearDeviceMetricsOverride", {})


def run_throttled(arguments):
    native = native_program(arguments)
    folder = measuring_folder(arguments)
    for name in os.listdir(arguments.page):
        target = os.path.join(folder, name)
        if not os.path.exists(target):
            os.symlink(os.path.abspath(os.path.join(arguments.page, name)), target)
    server = PageServer(folder)
    browser = Chromium()
    rate = arguments.rate

    def throttle(value):
        browser.cdp("Emulation.setCPUThrottlingRate", {"rate": value})

    try:
        path = native.path()
        frames = path[-1] * arguments.passes
        print(f"the page's programs in headless Chromium, unslowed and at a {rate} x CPU "
              f"slowdown in turns, {arguments.rounds} rounds of {frames} frames each, "
              f"render_frame per frame (median):")
        for program in ("mirn", "mirn-plain"):
            page = PageProgram(browser, server.base, program)
            for _ in range(arguments.warm_up):
                page.time(arguments.passes, path)

            def timed(value):
                throttle(value)
                try:
                    return page.time(arguments.passes, path)[0]
                finally:
                    throttle(1)

            times = in_turns(arguments.rounds, lambda: timed(1), lambda: timed(rate))
            report(program + ".wasm", times, frames, ("unslowed", f"{rate} x slower"))
        print(f"the page's whole move on a phone-sized touch screen (390 x 844 CSS pixels, three "
              f"device pixels each, ?tick=31337), {arguments.moves} moves one at a time, from "
              f"the touch to its frame shown:")
        for simd, program in ((True, "mirn.wasm"), (False, "mirn-plain.wasm")):
            for value in (1, rate):
                throttle(value)
                try:
                    latencies = page_moves(browser, server.base, simd, arguments.moves)
                finally:
                    throttle(1)
                middle, lowest, highest = median_and_range(latencies)
                print(f"  {program:<16} {'unslowed' if value == 1 else f'{rate} x slower':<11} "
                      f"median {middle:6.2f} ms   range {lowest:.2f}-{highest:.2f} ms")
    finally:
        browser.close()
        server.close()
        native.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("measure", choices=["node", "chromium", "throttled"])
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--passes", type=int, default=4, help="passes over the path a round")
    parser.add_argument("--warm-up", type=int, default=5, help="rounds not counted, each side")
    parser.add_argument("--rate", type=float, default=4, help="the CPU slowdown (throttled)")
    parser.add_argument("--moves", type=int, default=60, help="touch moves (throttled)")
    parser.add_argument("--release", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--web-build", default=os.path.join(ROOT, "build", "web-build"))
    parser.add_argument("--page", default=os.path.join(ROOT, "build", "web"))
    arguments = parser.parse_args()
    try:
        {"node": run_node, "chromium": run_chromium, "throttled": run_throttled}[
            arguments.measure](arguments)
    except Failure as failure:
        print(f"web_frame_timing.py: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
