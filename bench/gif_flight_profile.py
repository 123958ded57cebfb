#!/usr/bin/python3
"""Where mirn-snapshot's time goes when it writes a long flight as a GIF.

  bench/gif_flight_profile.py [--moves N] [--fps F] [--snapshot PROGRAM]

Writes a flight of N moves (10,000 by default) 8 ms apart, as a 125 Hz mouse makes them, over the
world of tick 31337 (a glide forward that weaves from side to side), times mirn-snapshot --flight
writing it at --fps F (25 by default), then samples the same run with perf (the CPU clock, 5,000
times a second) and splits its samples three ways: the renderer (the functions defined in
render/, as the release build's libmirn_render.a has them), the GIF compressor (giflib), and all
the rest (turning frames into what the GIF stores, comparing them, copying, writing, the kernel).

Needs the release build (cmake --preset release && cmake --build --preset release --target
mirn-snapshot) and perf (the linux-perf package). A benchmark, never a test.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RELEASE = os.path.join(ROOT, "build", "release")
MOVE_MS = 8  # a 125 Hz mouse
WEAVE = [0, 1, 2, 1, 0, -1, -2, -1]  # the sideways part of the moves, 40 moves each
FORWARD = -2  # every move's DY: up the screen, so forwards


def write_flight(path, moves):
    lines = ["mirn-flight 1", "tick 31337", "screen 640 480", "scale 1"]
    for move in range(moves):
        lines.append(f"move {WEAVE[move // 40 % len(WEAVE)]} {FORWARD} {MOVE_MS * (move + 1)}")
    lines.append(f"end {MOVE_MS * (moves + 1)}")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def renderer_functions(archive):
    """The symbols (as the linker names them, which is how perf reports them undemangled) of the
    functions render/ defines."""
    listing = subprocess.run(["nm", "--defined-only", archive], capture_output=True,
                             text=True, check=True).stdout
    names = set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in ("T", "t", "W", "w"):
            names.add(fields[2])
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--moves", type=int, default=10000)
    parser.add_argument("--fps", type=int, default=25)
    parser.add_argument("--snapshot", default=os.path.join(RELEASE, "mirn-snapshot"))
    parser.add_argument("--renderer-archive",
                        default=os.path.join(RELEASE, "render", "libmirn_render.a"))
    arguments = parser.parse_args()
    for needed, what in ((arguments.snapshot, "the release build's mirn-snapshot"),
                         (arguments.renderer_archive, "the release build's libmirn_render.a")):
        if not os.path.exists(needed):
            print(f"gif_flight_profile.py: {needed} is missing: build {what}", file=sys.stderr)
            return 1
    if shutil.which("perf") is None:
        print("gif_flight_profile.py: perf is missing: apt-get install linux-perf", file=sys.stderr)
        return 1
    folder = tempfile.mkdtemp(prefix="mirn-gif-profile-")
    try:
        flight = os.path.join(folder, "flight.txt")
        picture = os.path.join(folder, "flight.gif")
        write_flight(flight, arguments.moves)
        command = [arguments.snapshot, "--flight", flight, "--fps", str(arguments.fps),
                   "-o", picture]
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        subprocess.run(command, check=True)
        wall = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        with open(picture, "rb") as gif:
            frames = gif.read().count(b"\x21\xf9\x04")  # one control block before each image
        cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
        print(f"{arguments.moves} moves {MOVE_MS} ms apart at --fps {arguments.fps}: "
              f"{frames} GIF frames, {os.path.getsize(picture)} bytes, {wall:.2f} s "
              f"({cpu:.2f} s of processor time)")
        samples = os.path.join(folder, "perf.data")
        subprocess.run(["perf", "record", "-q", "-e", "cpu-clock", "-F", "5000", "-o", samples,
                        "--"] + command, check=True, stdout=subprocess.DEVNULL)
        report = subprocess.run(["perf", "report", "-i", samples, "--stdio", "--no-children",
                                 "--no-demangle", "--sort", "dso,sym", "-F", "overhead,dso,sym",
                                 "--percentage", "relative"],
                                capture_output=True, text=True, check=True).stdout
        render = renderer_functions(arguments.renderer_archive)
        shares = {"renderer": 0.0, "GIF compressor (giflib)": 0.0, "everything else": 0.0}
        for line in report.splitlines():
            fields = line.split()  # share, object, "[.]" or "[k]", symbol
            if len(fields) != 4 or not fields[0].endswith("%"):
                continue
            share = float(fields[0].rstrip("%"))
            dso, symbol = fields[1], fields[3]
            if dso.startswith("libgif"):
                shares["GIF compressor (giflib)"] += share
            elif symbol in render:
                shares["renderer"] += share
            else:
                shares["everything else"] += share
        print("where the time goes (perf, CPU-clock samples):")
        for part, share in shares.items():
            print(f"  {part:<26} {share:5.1f} %")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
