#!/usr/bin/python3
"""What the browser tests share: the program's constants, failures and waits, tools found or
reported, the --list action and the start of a script of cases."""

import argparse
import os
import shutil
import time

CAMERA_START = 1000
CURSOR_HOME = (200, 200)
FRAME_WIDTH = 256
FRAME_HEIGHT = 200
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


def run_cases(doc, listed, pages, start, snapshot=False):
    """The main of a script of cases: reads the options (--list, --page, --oracle, --out, and
    --snapshot where the cases take it), checks that the page folder holds `pages`, empties the
    failure pictures' folder and calls start(options, engine, case) for the case named; says how
    it went and gives the exit status."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--list", action=list_cases(listed),
                        help="print the cases' names and end")
    parser.add_argument("--page", required=True, help="the page folder (build/web)")
    parser.add_argument("--oracle", required=True, help="mirn-view-oracle")
    if snapshot:
        parser.add_argument("--snapshot", required=True, help="mirn-snapshot")
    parser.add_argument("--out", required=True, help="folder for failure pictures")
    parser.add_argument("case", choices=sorted(listed))
    options = parser.parse_args()
    try:
        if os.path.exists(options.out):
            shutil.rmtree(options.out)
        os.makedirs(options.out)
        for name in pages:
            if not os.path.isfile(os.path.join(options.page, name)):
                raise Failure(f"{options.page} has no {name}: {BUILD_PAGE}")
        engine, case = listed[options.case]
        start(options, engine, case)
    except Failure as failure:
        say(f"FAILED: {failure}")
        return 1
    say("passed")
    return 0
