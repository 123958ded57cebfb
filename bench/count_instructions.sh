#!/usr/bin/env bash
# Instructions per frame of both renderers and of the floor under the shipped one, and per build
# of build_world, over mirn-bench's world and camera path: each counted by valgrind's callgrind
# inside mirn-bench-instructions' counted_work() alone, so the figures do not move with the
# machine's load (only with the code and the compiler).
#   bench/count_instructions.sh [BUILD_FOLDER]     (default build/release; builds the program)
# Needs valgrind (scripts/deps.sh test installs it).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
command -v valgrind >/dev/null || {
    echo "count_instructions.sh: valgrind is missing (apt-get install valgrind)" >&2
    exit 1
}
cmake --build "$build" --target mirn-bench-instructions >/dev/null
program=$build/mirn-bench-instructions
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The frames (or builds) one run of a work counts, as the program reports them.
units_of() {
    sed -n 's/^[a-z_]*: \([0-9]*\) units counted.*/\1/p' "$1"
}

printf '%-20s %14s %s\n' work instructions per
for work in render_frame render_frame_plain render_floor build_world; do
    if ! valgrind --tool=callgrind --toggle-collect=counted_work \
            --callgrind-out-file="$scratch/$work.out" "$program" "$work" \
            >"$scratch/$work.txt" 2>"$scratch/$work.log"; then
        cat "$scratch/$work.txt" "$scratch/$work.log" >&2
        exit 1
    fi
    total=$(sed -n 's/^summary: \([0-9]*\)$/\1/p' "$scratch/$work.out")
    units=$(units_of "$scratch/$work.txt")
    per=frame
    [[ $work == build_world ]] && per=build
    printf '%-20s %14d %s\n' "$work" $(((total + units / 2) / units)) "$per"
done
