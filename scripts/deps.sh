#!/usr/bin/env bash
# Installs the Debian packages a build needs, only when some are missing.
#   scripts/deps.sh run    what building and starting the viewer needs
#   scripts/deps.sh web    what building the web page and serving it needs (Emscripten, Python)
#   scripts/deps.sh unit   what building the release build with its tests and running the tests
#                          labelled unit needs (ctest --preset release -L unit): the above run's,
#                          GoogleTest, Google Benchmark, and the X and Wayland client headers and
#                          wayland-scanner that the test programs are built with
#   scripts/deps.sh test   what building and running every test needs (adds Xvfb, xdotool, xwd,
#                          GoogleTest, Google Benchmark, MinGW-w64, Wine, GNU time for
#                          measuring peak memory, the X client headers of the move-cost
#                          measurement, XFixes, through which the end-to-end tests see whether
#                          the pointer is hidden, Emscripten and binaryen, Chromium with its
#                          WebDriver and selenium, Firefox ESR (driven by puppeteer-core from
#                          npm, installed into tests/web/node_modules from its package-lock) and
#                          WebKitGTK's WebDriver for the browser tests, and for the package tests
#                          dpkg-dev and file (what cpack -G DEB runs), lintian,
#                          desktop-file-utils, libxml2-utils (xmllint), man-db and binutils,
#                          clang with its libFuzzer (libclang-rt-14-dev) for the fuzz targets, and
#                          for the Wayland test sway, Xwayland, grim, wtype and the Wayland
#                          client library with wayland-scanner, and for the benchmark scripts
#                          valgrind, whose callgrind counts the renderer's instructions
#                          (bench/count_instructions.sh), and perf (bench/gif_flight_profile.py))
# The viewer's SDL driver draws and reads the pointer through Xlib's shared-memory and X Input
# extensions on X11; on SDL's own Wayland driver its window surface goes through Mesa's OpenGL.
set -euo pipefail

profile=${1:-test}
build_tools=(cmake make)
run_packages=("${build_tools[@]}" g++ libsdl2-dev libx11-dev libxext-dev libxi-dev libpng-dev
              libgif-dev pkg-config libegl-mesa0 libgl1-mesa-dri)
web_tools=(emscripten nodejs python3)
if [[ $profile == run ]]; then
    packages=("${run_packages[@]}")
elif [[ $profile == unit ]]; then
    packages=("${run_packages[@]}" libgtest-dev libbenchmark-dev libxfixes-dev libxi-dev
              libwayland-dev libwayland-bin)
elif [[ $profile == web ]]; then
    packages=("${build_tools[@]}" "${web_tools[@]}")
elif [[ $profile == test ]]; then
    packages=("${run_packages[@]}" libgtest-dev libbenchmark-dev xvfb xdotool x11-apps
              g++-mingw-w64-i686 wine wine32:i386 time libxi-dev libxfixes-dev
              "${web_tools[@]}" binaryen chromium chromium-driver python3-selenium
              firefox-esr webkit2gtk-driver
              dpkg-dev file lintian desktop-file-utils libxml2-utils man-db binutils clang libclang-rt-14-dev
              sway xwayland grim wtype libwayland-dev libwayland-bin valgrind linux-perf)
else
    echo "deps.sh: unknown profile '$profile' (use: run, unit, web or test)" >&2
    exit 2
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
# Debian's nodejs comes without npm, which is a package of its own there.
if [[ $profile == test ]] && ! command -v npm >/dev/null; then
    missing+=(npm)
fi

# The browser test's node packages, exactly as the lock file has them, from the npm registry;
# none of them fetches a browser.
install_node_packages() {
    local folder
    folder=$(cd "$(dirname "$0")/.." && pwd)/tests/web
    local stamp=$folder/node_modules/.package-lock.json
    if [[ $profile == test && ! ( -f $stamp && $stamp -nt $folder/package-lock.json ) ]]; then
        (cd "$folder" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    fi
}
if [[ ${#missing[@]} -eq 0 ]]; then
    install_node_packages
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || {
        echo "deps.sh: need root or sudo to install: ${missing[*]}" >&2
        exit 1
    }
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
install_node_packages
