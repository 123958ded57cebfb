#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for longer than the test run does, one after the
# other, going on from the working corpus the earlier runs left in build/fuzz/fuzz/work/:
#   scripts/fuzz.sh [SECONDS]   each target SECONDS long (default 600)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, got '$seconds'" >&2; exit 2; }
scripts/deps.sh test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for name in flight_reader start_options snapshot_options strict_decimal page_address; do
    echo "== fuzz_$name, $seconds s"
    fuzz/run_fuzzer.sh "build/fuzz/fuzz_$name" "fuzz/corpus/$name" "build/fuzz/fuzz/work/$name" \
        "$seconds" || status=1
done
exit $status
