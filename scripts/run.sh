#!/usr/bin/env bash
# Builds the viewer (optimised) and starts it on this machine's display, passing on any options
# (scripts/run.sh --tick 31337). Without a display it ends at once with exit code 1 and one line
# saying so.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
# The release build also holds the tests, tools and benchmarks when their packages are here
# (scripts/deps.sh test); on a machine set up only to run the viewer they are left out.
tests=ON
for package in libgtest-dev libbenchmark-dev; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || tests=OFF
done
cmake --preset release -DMIRN_BUILD_TESTS="$tests" >/dev/null
cmake --build --preset release -j "$(nproc)" --target mirn
exec build/release/mirn "$@"
