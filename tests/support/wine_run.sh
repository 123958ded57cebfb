#!/bin/sh
# wine_run.sh PREFIX PROGRAM.exe ARGS...
# Runs a cross-built Windows console program under Wine in PREFIX (made by wine_prefix.sh), with
# no display, and ends with the program's exit code. A missing program or Wine is a failure
# that says what to build or install.
prefix=$1
program=$2
shift 2
if [ ! -f "$program" ]; then
    echo "FAIL: $program is missing: build the Windows programs first with"
    echo "  cmake --preset windows && cmake --build --preset windows   (scripts/test.sh does this)"
    exit 1
fi
command -v wine >/dev/null 2>&1 || {
    echo "FAIL: wine is not installed: run scripts/deps.sh test"
    exit 1
}
[ -f "$prefix/mirn-prefix-ready" ] || {
    echo "FAIL: no Wine prefix at $prefix: it is made by the test windows_wine_prefix"
    exit 1
}
unset DISPLAY WAYLAND_DISPLAY
# The first Wine process of a prefix leaves its server and services running for a few seconds
# after it, holding whatever output it was given; given the test's own output, they would keep
# the test counted as running until they end. So the program writes into a file, shown after.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine "$program" "$@" </dev/null >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
