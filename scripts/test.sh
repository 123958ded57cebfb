#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer that stops at the first report.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
jobs=$(nproc)

for preset in release sanitize; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
