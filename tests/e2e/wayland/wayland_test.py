#!/usr/bin/python3
"""The Linux program on a Wayland desktop: sway headless (wlroots), pixel for pixel.

  wayland_test.py --program MIRN --pointer MIRN-WAYLAND-POINTER --snapshot MIRN-SNAPSHOT
                  --out DIR [--env NAME=VALUE]... ROUTE [SCENARIO]

ROUTE is xwayland (the program as an X client of Xwayland) or native (SDL's own Wayland driver,
SDL_VIDEODRIVER=wayland, no DISPLAY). Starts Debian's sway with the headless backend and Xwayland
on a 1280 x 720 output, as an unprivileged user when run as root (sway refuses root), in a
runtime folder of its own, configured as a new user finds it: a bar at the top, windows tiled
with title bars and borders. The headless seat has no pointer: mirn-wayland-pointer makes one
(wlroots' virtual-pointer protocol) and moves it by relative amounts. Every check waits for the
output's picture (grim) with a deadline. The whole output must equal black with the view at its
centre, so a window that is not full screen (the bar, a title or a border showing) fails.

SCENARIO steering (the default):
  1. with the desktop's pointer away from (200, 200), the first view is exactly the start
     camera's (1000, 1000) on an otherwise black screen: no jump by where the pointer was;
  2. every move of the pointer gives exactly its frame (camera_x += dx, camera_y -= dy);
  3. after another workspace and back, the view is repainted and the next move is exact: the
     window getting the pointer back makes no jump;
  4. the key q ends the program with exit code 0.

SCENARIO desktop_changes, the program recording its flight (--record) throughout:
  1. the output's scale raised to 2 while it runs: the view whole at the output's centre, each
     pixel 2 x 2, and the next move exact; back to 1: the view at the centre, the next move exact
     (in the sanitizer build a copy outside the window's surface ends the program);
  2. full screen left and entered again, and a tiled neighbour (an X client) put to the left of
     the window and closed: nothing steers, and the next move is exact;
  3. moves of the pointer over another X11 window on another workspace steer nothing;
  4. the compositor ends (Xwayland with it): exit code 3 and one line saying the display went
     away; the flight is in place, holding exactly the moves that steered, no temporary file is
     left, and mirn-snapshot --flight makes its picture.

Nothing is skipped: a missing sway, Xwayland, grim or wtype is a failure that says what to
install. Expected views come from mirn-snapshot (the world grown from the same tick, seen from
the same camera). On failure the last picture is kept in the output folder as a PPM file.
"""

import argparse
import json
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
            # sway's own defaults otherwise: title bars and borders, and a bar at the top.
            config.write("bar {\n    position top\n}\n")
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


def expected_screen(view_rgb, scale=1):
    """The whole output as RGB: black, with the view in the middle, each of its pixels a scale x
    scale block (an output scale of 2 shows every pixel of the program's window as 2 x 2)."""
    width = FRAME_WIDTH * scale
    left = (OUTPUT_WIDTH - width) // 2
    top = (OUTPUT_HEIGHT - FRAME_HEIGHT * scale) // 2
    screen = bytearray(OUTPUT_WIDTH * OUTPUT_HEIGHT * 3)
    for row in range(FRAME_HEIGHT):
        source = view_rgb[row * FRAME_WIDTH * 3:(row + 1) * FRAME_WIDTH * 3]
        wide = bytearray(width * 3)
        for column in range(FRAME_WIDTH):
            wide[column * scale * 3:(column + 1) * scale * 3] = source[column * 3:
                                                                     column * 3 + 3] * scale
        for copy in range(scale):
            start = ((top + row * scale + copy) * OUTPUT_WIDTH + left) * 3
            screen[start:start + width * 3] = wide
    return bytes(screen)


class Run:
    def __init__(self, options, desktop):
        self.options = options
        self.desktop = desktop
        self.camera = [CAMERA_START, CAMERA_START]
        self.last_picture = b""
        self.output_scale = 1
        self.steered = []  # every move that steered, as the flight must hold it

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
        return expected_screen(rgb, self.output_scale)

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
        self.steered.append((dx, dy))
        self.wait_for_view(what, program, STEP_DEADLINE)


def check_tools():
    for tool, package in (("sway", "sway"), ("Xwayland", "xwayland"), ("grim", "grim"),
                          ("wtype", "wtype"), ("swaymsg", "sway"), ("swaybar", "sway"),
                          ("xlogo", "x11-apps")):
        if shutil.which(tool) is None:
            raise Failure("%s is missing (Debian's %s): %s" % (tool, package, INSTALL))


def start_desktop(options):
    check_tools()
    desktop = Desktop(options.out)
    desktop.start_sway()
    say("sway is up on %s" % desktop.wayland_display)
    pointer = Pointer(desktop, options.pointer)
    pointer.move(*DESKTOP_POINTER_MOVE)
    return desktop, pointer


def program_environment(options, desktop):
    if options.route == "xwayland":
        extra = {"DISPLAY": desktop.x_display(), "SDL_VIDEODRIVER": "x11"}
    else:
        extra = {"SDL_VIDEODRIVER": "wayland"}
    for setting in options.env:
        name, _, value = setting.partition("=")
        extra[name] = value
    return extra


def run_steering(options):
    desktop, pointer = start_desktop(options)
    try:
        extra = program_environment(options, desktop)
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


def windows(desktop):
    """Every window in sway's tree as (name, fullscreen mode, rectangle)."""
    found = []

    def walk(node):
        if node.get("type") in ("con", "floating_con") and node.get("name"):
            found.append((node["name"], node.get("fullscreen_mode", 0), node.get("rect")))
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(json.loads(desktop.run(["swaymsg", "-t", "get_tree"])))
    return found


def wait_for_windows(desktop, what, holds):
    """Polls sway's tree until holds(windows) is true."""
    deadline = time.monotonic() + STEP_DEADLINE
    while not holds(windows(desktop)):
        if time.monotonic() > deadline:
            raise Failure("%s: sway's windows are still %s after %d s" %
                          (what, windows(desktop), STEP_DEADLINE))
        time.sleep(POLL)


def program_fullscreen(shown):
    return lambda found: any(name.startswith("mirn") and (mode != 0) == shown
                             for name, mode, _ in found)


def has_window(prefix, present):
    return lambda found: any(name.startswith(prefix) for name, _, _ in found) == present


def wait_for_output_scale(desktop, scale):
    deadline = time.monotonic() + STEP_DEADLINE
    while True:
        outputs = json.loads(desktop.run(["swaymsg", "-t", "get_outputs"]))
        if any(output.get("name") == "HEADLESS-1" and output.get("scale") == scale
               for output in outputs):
            return
        if time.monotonic() > deadline:
            raise Failure("the output's scale is not %s after %d s" % (scale, STEP_DEADLINE))
        time.sleep(POLL)


def read_moves(path):
    """The (dx, dy) of every move line of a flight file."""
    moves = []
    with open(path) as flight:
        for line in flight:
            words = line.split()
            if words and words[0] == "move":
                moves.append((int(words[1]), int(words[2])))
    return moves


def run_desktop_changes(options):
    desktop, pointer = start_desktop(options)
    try:
        extra = program_environment(options, desktop)
        flights = os.path.join(desktop.folder, "flights")
        os.mkdir(flights)
        if desktop.as_user:
            os.chown(flights, NOBODY, NOBODY)
        flight = os.path.join(flights, "flight.txt")
        program = desktop.start([options.program, "--tick", str(TICK), "--record", flight],
                                "program.log", extra)
        run = Run(options, desktop)
        run.wait_for_view("first view", program, START_DEADLINE)
        run.move(pointer, program, 13, -11, "the first move")
        say("full screen: the view alone at the output's centre, no bar, title or border")

        # 1. The output's scale, up and back, while the program runs.
        for scale in (2, 1):
            desktop.run(["swaymsg", "output", "HEADLESS-1", "scale", str(scale)])
            wait_for_output_scale(desktop, scale)
            run.output_scale = scale
            run.wait_for_view("at output scale %d" % scale, program, STEP_DEADLINE)
            run.move(pointer, program, -7, 5, "the move at output scale %d" % scale)
            say("output scale %d: the view centred and exact, and the next move exact" % scale)

        # 2. The window moved under the pointer: full screen left and entered, a tiled
        # neighbour put to its left and closed.
        title = '[title="^mirn"]'
        desktop.run(["swaymsg", title, "fullscreen", "toggle"])
        wait_for_windows(desktop, "full screen left", program_fullscreen(False))
        desktop.run(["swaymsg", title, "fullscreen", "toggle"])
        wait_for_windows(desktop, "full screen entered", program_fullscreen(True))
        run.wait_for_view("full screen left and entered", program, STEP_DEADLINE)
        run.move(pointer, program, 4, 6, "the move after full screen left and entered")
        desktop.run(["swaymsg", title, "fullscreen", "toggle"])
        wait_for_windows(desktop, "full screen left", program_fullscreen(False))
        neighbour = desktop.start(["xlogo"], "xlogo.log", {"DISPLAY": desktop.x_display()})
        wait_for_windows(desktop, "a neighbour opened", has_window("xlogo", True))
        desktop.run(["swaymsg", title, "move", "right"])
        neighbour.terminate()
        neighbour.wait(STEP_DEADLINE)
        wait_for_windows(desktop, "the neighbour closed", has_window("xlogo", False))
        desktop.run(["swaymsg", title, "fullscreen", "toggle"])
        wait_for_windows(desktop, "full screen entered", program_fullscreen(True))
        run.wait_for_view("after the neighbour closed", program, STEP_DEADLINE)
        run.move(pointer, program, -3, -2, "the move after the neighbour closed")
        say("full screen left and entered, a tiled neighbour closed: nothing steered")

        # 3. Moves over another X11 window on another workspace.
        desktop.run(["swaymsg", "workspace", "2"])
        other = desktop.start(["xlogo"], "xlogo.log", {"DISPLAY": desktop.x_display()})
        wait_for_windows(desktop, "another window opened", has_window("xlogo", True))
        for _ in range(5):
            pointer.move(*AWAY_MOVE)
            pointer.move(-AWAY_MOVE[0], -AWAY_MOVE[1] + 7)
        desktop.run(["swaymsg", "workspace", "1"])
        run.wait_for_view("back from the other window", program, STEP_DEADLINE)
        run.move(pointer, program, 2, 9, "the move after the other window")
        other.terminate()
        other.wait(STEP_DEADLINE)
        say("moves over another X11 window on another workspace: nothing steered")

        # 4. The compositor ends under the program.
        with_group(desktop.sway.pid, signal.SIGTERM)
        try:
            code = program.wait(STEP_DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure("the program was still running %d s after the compositor ended" %
                          STEP_DEADLINE)
        with open(os.path.join(options.out, "program.log"), errors="replace") as log:
            said = [line for line in log.read().splitlines() if line.startswith("mirn")]
        if code != 3 or len(said) != 1 or "the display went away" not in said[0]:
            raise Failure("after the compositor ended the program ended with %d and said %s; "
                          "expected exit code 3 and one line saying the display went away" %
                          (code, said))
        left = [name for name in os.listdir(flights) if name != "flight.txt"]
        if left:
            raise Failure("the temporary file %s is still there" % left[0])
        if not os.path.exists(flight):
            raise Failure("no flight was kept when the compositor ended")
        if read_moves(flight) != run.steered:
            raise Failure("the flight holds the moves %s; the moves that steered were %s" %
                          (read_moves(flight), run.steered))
        subprocess.run([options.snapshot, "--flight", flight, "-o",
                        os.path.join(options.out, "flight.gif")],
                       capture_output=True, check=True, timeout=STEP_DEADLINE)
        say("the compositor ended: exit code 3, one line (%s), the flight of %d moves kept and "
            "pictured, no temporary file" % (said[0], len(run.steered)))
    finally:
        desktop.stop()


SCENARIOS = {"steering": run_steering, "desktop_changes": run_desktop_changes}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--pointer", required=True)
    parser.add_argument("--snapshot", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--env", action="append", default=[],
                        help="NAME=VALUE for the program's environment")
    parser.add_argument("route", choices=["xwayland", "native"])
    parser.add_argument("scenario", nargs="?", default="steering", choices=sorted(SCENARIOS))
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    # The logs are appended to within a run (several programs share one); an earlier run's go.
    for log in ("sway.log", "pointer.log", "program.log", "xlogo.log"):
        if os.path.exists(os.path.join(options.out, log)):
            os.remove(os.path.join(options.out, log))
    try:
        SCENARIOS[options.scenario](options)
    except (Failure, subprocess.TimeoutExpired, subprocess.CalledProcessError) as failure:
        say("FAILED (%s, %s): %s" % (options.route, options.scenario, failure))
        return 1
    say("passed (%s, %s)" % (options.route, options.scenario))
    return 0


if __name__ == "__main__":
    sys.exit(main())
