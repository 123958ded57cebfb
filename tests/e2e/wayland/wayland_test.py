#!/usr/bin/python3
"""The Linux program on a Wayland desktop: sway headless (wlroots), pixel for pixel.

  wayland_test.py --program MIRN --pointer MIRN-WAYLAND-POINTER --snapshot MIRN-SNAPSHOT
                  --out DIR [--env NAME=VALUE]... ROUTE

ROUTE is xwayland (the program as an X client of Xwayland) or native (SDL's own Wayland driver,
SDL_VIDEODRIVER=wayland, no DISPLAY). Starts Debian's sway with the headless backend and Xwayland
on a 1280 x 720 output, as an unprivileged user when run as root (sway refuses root), in a
runtime folder of its own. The headless seat has no pointer: mirn-wayland-pointer makes one
(wlroots' virtual-pointer protocol) and moves it by relative amounts. Checks, each by waiting for
the output's picture (grim) with a deadline:

  1. with the desktop's pointer away from (200, 200), the first view is exactly the start
     camera's (1000, 1000) on an otherwise black screen: no jump by where the pointer was;
  2. every move of the pointer gives exactly its frame (camera_x += dx, camera_y -= dy);
  3. after another workspace and back, the view is repainted and the next move is exact: the
     window getting the pointer back makes no jump;
  4. the key q ends the program with exit code 0.

Nothing is skipped: a missing sway, Xwayland, grim or wtype is a failure that says what to
install. Expected views come from mirn-snapshot (the world grown from the same tick, seen from
the same camera). On failure the last picture is kept in the output folder as a PPM file.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CAMERA_START = 1000
CAMERA_MASK = 0xFFFF
FRAME_WIDTH = 256
FRAME_HEIGHT = 200
OUTPUT_WIDTH = 1280
OUTPUT_HEIGHT = 720
TICK = 51966  # any fixed world
NOBODY = 65534
START_DEADLINE = 120  # seconds: compositor, Xwayland and the first frame on a busy machine
STEP_DEADLINE = 60  # seconds for each later picture
POLL = 0.1
INSTALL = "install it with: scripts/deps.sh test"
# Pointer moves (dx, dy): small ones each way, a larger one, and single pixels.
MOVES = [(13, -11), (-30, 25), (1, 0), (0, -1), (120, -80), (-7, 3)]
# Where the desktop's pointer goes before the program starts: far from (200, 200).
DESKTOP_POINTER_MOVE = (540, 300)
# How far it goes while the program's workspace is not shown.
AWAY_MOVE = (150, 90)


class Failure(Exception):
    pass


def say(line):
    print("wayland_test: " + line, flush=True)


class Desktop:
    """sway and its helpers, all in process groups of their own, ended on every path."""

    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.children = []
        self.folder = tempfile.mkdtemp(prefix="mirn-wayland-")
        os.chmod(self.folder, 0o755)
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.as_user = []
        if os.geteuid() == 0:
            os.chown(self.runtime, NOBODY, NOBODY)
            self.as_user = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                            "--clear-groups"]
        self.config = os.path.join(self.folder, "config")
        with open(self.config, "w") as config:
            config.write("output HEADLESS-1 resolution %dx%d\n" % (OUTPUT_WIDTH, OUTPUT_HEIGHT))
            config.write("xwayland enable\n")
            config.write("default_border none\n")
            config.write("default_floating_border none\n")
        os.chmod(self.config, 0o644)
        self.wayland_display = None
        self.sway_socket = None

    def environment(self, extra=None):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.folder,
               "XDG_RUNTIME_DIR": self.runtime}
        if self.wayland_display:
            env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.sway_socket:
            env["SWAYSOCK"] = self.sway_socket
        env.update(extra or {})
        return env

    def start(self, argv, log_name, extra=None, stdin=None, stdout=None):
        log = open(os.path.join(self.out_dir, log_name), "ab")
        child = subprocess.Popen(self.as_user + argv, env=self.environment(extra), stdin=stdin,
                                 stdout=stdout if stdout is not None else log, stderr=log,
                                 start_new_session=True)
        self.children.append(child)
        return child

    def run(self, argv, deadline=STEP_DEADLINE, extra=None):
        result = subprocess.run(self.as_user + argv, env=self.environment(extra),
                                capture_output=True, timeout=deadline)
        if result.returncode != 0:
            raise Failure("%s ended with %d: %s" % (" ".join(argv), result.returncode,
                                                     result.stderr.decode(errors="replace")))
        return result.stdout

    def start_sway(self):
        self.sway = self.start(["sway", "-c", self.config], "sway.log",
                               {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                                "WLR_RENDERER": "pixman"})
        deadline = time.monotonic() + START_DEADLINE
        while self.wayland_display is None or self.sway_socket is None:
            if self.sway.poll() is not None:
                raise Failure("sway ended with %d at start (see sway.log)" % self.sway.returncode)
            if time.monotonic() > deadline:
                raise Failure("sway made no Wayland and IPC sockets in %d s" % START_DEADLINE)
            for name in sorted(os.listdir(self.runtime)):
                path = os.path.join(self.runtime, name)
                if name.startswith("wayland-") and not name.endswith(".lock"):
                    self.wayland_display = name
                elif name.startswith("sway-ipc.") and name.endswith(".sock"):
                    self.sway_socket = path
            time.sleep(POLL)
        # The IPC answers once sway is up.
        while True:
            try:
                self.run(["swaymsg", "-t", "get_version"], deadline=10)
                return
            except (Failure, subprocess.TimeoutExpired):
                if time.monotonic() > deadline:
                    raise Failure("sway's IPC did not answer in %d s" % START_DEADLINE)
                time.sleep(POLL)

    def x_display(self):
        """The display Xwayland serves, as sway hands it to the programs it starts."""
        path = os.path.join(self.runtime, "display")  # the user may write only there
        self.run(["swaymsg", "exec", "echo \"$DISPLAY\" > %s.part && mv %s.part %s" %
                  (path, path, path)])
        deadline = time.monotonic() + STEP_DEADLINE
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise Failure("sway started nothing through exec in %d s" % STEP_DEADLINE)
            time.sleep(POLL)
        with open(path) as display:
            value = display.read().strip()
        if not value:
            raise Failure("sway gives its programs no DISPLAY: is Xwayland installed? " + INSTALL)
        return value

    def stop(self):
        for child in reversed(self.children):
            if child.poll() is None:
                with_group(child.pid, signal.SIGTERM)
        end = time.monotonic() + 5
        for child in self.children:
            try:
                child.wait(max(0.1, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                with_group(child.pid, signal.SIGKILL)
                child.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def with_group(pid, sig):
    try:
        os.killpg(pid, sig)
    except ProcessLookupError:
        pass


class Pointer:
    """The virtual pointer: one helper process, a line in and "ok" out per move."""

    def __init__(self, desktop, program):
        self.child = desktop.start([program], "pointer.log", stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE)
        self.expect("ready")

    def expect(self, word):
        line = self.child.stdout.readline().decode().strip()
        if line != word:
            raise Failure("mirn-wayland-pointer said '%s' instead of '%s' (see pointer.log)" %
                          (line, word))

    def move(self, dx, dy):
        self.child.stdin.write(b"%d %d\n" % (dx, dy))
        self.child.stdin.flush()
        self.expect("ok")


def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM (P6, maxval 255)."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure("not an 8-bit binary PPM picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def expected_screen(view_rgb):
    """The whole output as RGB: black, with the view in the middle."""
    left = (OUTPUT_WIDTH - FRAME_WIDTH) // 2
    top = (OUTPUT_HEIGHT - FRAME_HEIGHT) // 2
    screen = bytearray(OUTPUT_WIDTH * OUTPUT_HEIGHT * 3)
    for row in range(FRAME_HEIGHT):
        start = ((top + row) * OUTPUT_WIDTH + left) * 3
        screen[start:start + FRAME_WIDTH * 3] = view_rgb[row * FRAME_WIDTH * 3:
                                                         (row + 1) * FRAME_WIDTH * 3]
    return bytes(screen)


class Run:
    def __init__(self, options, desktop):
        self.options = options
        self.desktop = desktop
        self.camera = [CAMERA_START, CAMERA_START]
        self.last_picture = b""

    def picture(self):
        data = self.desktop.run(["grim", "-t", "ppm", "-o", "HEADLESS-1", "-"])
        width, height, rgb = read_ppm(data)
        if (width, height) != (OUTPUT_WIDTH, OUTPUT_HEIGHT):
            raise Failure("the output is %d x %d, not %d x %d" % (width, height, OUTPUT_WIDTH,
                                                                  OUTPUT_HEIGHT))
        self.last_picture = data
        return rgb

    def expected(self):
        path = os.path.join(self.options.out, "expected-view.ppm")
        subprocess.run([self.options.snapshot, "--tick", str(TICK), "--camera",
                        "%d,%d" % (self.camera[0], self.camera[1]), "-o", path],
                       capture_output=True, check=True, timeout=STEP_DEADLINE)
        with open(path, "rb") as view:
            width, height, rgb = read_ppm(view.read())
        if (width, height) != (FRAME_WIDTH, FRAME_HEIGHT):
            raise Failure("mirn-snapshot's view is %d x %d" % (width, height))
        return expected_screen(rgb)

    def wait_for_view(self, what, program, deadline_seconds):
        expected = self.expected()
        deadline = time.monotonic() + deadline_seconds
        while True:
            if self.picture() == expected:
                return
            if program.poll() is not None:
                raise Failure("%s: the program ended with %d (see program.log)" %
                              (what, program.returncode))
            if time.monotonic() > deadline:
                path = os.path.join(self.options.out, "last-output.ppm")
                with open(path, "wb") as kept:
                    kept.write(self.last_picture)
                raise Failure("%s: the output never showed camera (%d, %d) in %d s (last "
                              "picture: %s)" % (what, self.camera[0], self.camera[1],
                                                deadline_seconds, path))
            time.sleep(POLL)

    def move(self, pointer, program, dx, dy, what):
        pointer.move(dx, dy)
        self.camera[0] = (self.camera[0] + dx) & CAMERA_MASK
        self.camera[1] = (self.camera[1] - dy) & CAMERA_MASK
        self.wait_for_view(what, program, STEP_DEADLINE)


def check_tools():
    for tool, package in (("sway", "sway"), ("Xwayland", "xwayland"), ("grim", "grim"),
                          ("wtype", "wtype"), ("swaymsg", "sway")):
        if shutil.which(tool) is None:
            raise Failure("%s is missing (Debian's %s): %s" % (tool, package, INSTALL))


def run_route(options):
    check_tools()
    desktop = Desktop(options.out)
    try:
        desktop.start_sway()
        say("sway is up on %s" % desktop.wayland_display)
        pointer = Pointer(desktop, options.pointer)
        pointer.move(*DESKTOP_POINTER_MOVE)
        if options.route == "xwayland":
            extra = {"DISPLAY": desktop.x_display(), "SDL_VIDEODRIVER": "x11"}
        else:
            extra = {"SDL_VIDEODRIVER": "wayland"}
        for setting in options.env:
            name, _, value = setting.partition("=")
            extra[name] = value
        program = desktop.start([options.program, "--tick", str(TICK)], "program.log", extra)
        run = Run(options, desktop)
        run.wait_for_view("first view", program, START_DEADLINE)
        say("first view exact with the desktop's pointer moved by %s beforehand" %
            (DESKTOP_POINTER_MOVE,))
        for step, (dx, dy) in enumerate(MOVES, 1):
            run.move(pointer, program, dx, dy, "move %d by (%d, %d)" % (step, dx, dy))
        say("%d moves exact" % len(MOVES))
        # While the window is on a workspace not shown, the desktop's pointer goes elsewhere.
        desktop.run(["swaymsg", "workspace", "2"])
        pointer.move(*AWAY_MOVE)
        desktop.run(["swaymsg", "workspace", "1"])
        run.wait_for_view("back from another workspace", program, STEP_DEADLINE)
        run.move(pointer, program, 9, -4, "the move after coming back")
        say("another workspace and back: repainted, and the next move exact")
        desktop.run(["wtype", "-s", "500", "q", "-s", "300"])
        try:
            code = program.wait(STEP_DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %d s after the key q" % STEP_DEADLINE)
        if code != 0:
            raise Failure("after the key q the program ended with %d" % code)
        say("q ended it with 0")
    finally:
        desktop.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--pointer", required=True)
    parser.add_argument("--snapshot", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--env", action="append", default=[],
                        help="NAME=VALUE for the program's environment")
    parser.add_argument("route", choices=["xwayland", "native"])
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    try:
        run_route(options)
    except (Failure, subprocess.TimeoutExpired, subprocess.CalledProcessError) as failure:
        say("FAILED (%s): %s" % (options.route, failure))
        return 1
    say("passed (%s)" % options.route)
    return 0


if __name__ == "__main__":
    sys.exit(main())
