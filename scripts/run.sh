#!/usr/bin/env bash
# Builds the viewer (optimised) with everything installing and packing it takes (mirn-snapshot,
# the manual pages, the icons, the changelog), then starts it on this machine's
# display, passing on any options (scripts/run.sh --tick 31337). The build's output goes to
# build/run-build.log, with one line on standard error saying so, so that what the viewer prints
# (scripts/run.sh --help) comes first. Without a display the viewer ends at once with exit code 1
# and one line saying so.
set -euo pipefail
cd "$(dirname "$0")/.."

mkdir -p build
log=$PWD/build/run-build.log
echo "run.sh: building build/release; its output goes to $log" >&2
build() {
    scripts/deps.sh run
    # The release build also holds the tests, tools and benchmarks when their packages are here
    # (scripts/deps.sh test); on a machine set up only to run the viewer they are left out.
    local tests=ON package status
    for package in libgtest-dev libbenchmark-dev; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [[ $status == "install ok installed" ]] || tests=OFF
    done
    cmake --preset release -DMIRN_BUILD_TESTS="$tests"
    cmake --build --preset release -j "$(nproc)" --target mirn_install_set
}
if ! build >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "run.sh: the build failed; all of its output is in $log" >&2
    exit 1
fi
exec build/release/mirn "$@"
