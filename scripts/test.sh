#!/usr/bin/env bash
# Builds the Windows programs (MinGW-w64 cross build: mirn.exe and the world sweep) and the web
# page (Emscripten), then builds and runs every test twice: an optimised build, which also checks
# the Windows program and runs it and the sweep under Wine, and checks the web build under node
# and the page in headless Chromium and Firefox ESR, and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer that stops at the first report; then runs every fuzz target for a
# few seconds (the fuzz preset, clang's libFuzzer; scripts/fuzz.sh runs them for longer).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
jobs=$(nproc)

echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
windows_exe=$PWD/build/windows/mirn.exe
windows_sweep=$PWD/build/windows/world_sweep.exe

echo "== web build"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
web_page=$PWD/build/web
web_build=$PWD/build/web-build

for preset in release sanitize; do
    echo "== $preset build"
    # Tests on, even where scripts/run.sh configured this build folder without them.
    configure=(--preset "$preset" -DMIRN_BUILD_TESTS=ON)
    if [[ $preset == release ]]; then
        configure+=(-DMIRN_WINDOWS_EXE="$windows_exe" -DMIRN_WINDOWS_WORLD_SWEEP="$windows_sweep"
                    -DMIRN_WEB_PAGE_DIR="$web_page" -DMIRN_WEB_BUILD_DIR="$web_build")
    fi
    cmake "${configure[@]}" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
