#!/bin/sh
# wine_prefix.sh DIR
# Makes the Wine prefix DIR that the Windows sweep's shards share, once: a prefix takes about
# 20 s to make, so one that is complete and made by this Wine is kept for later runs. A lock
# keeps two makers (two test runs at once) from building it together; the prefix counts as
# complete only when the marker file, written last, names this Wine's version.
set -eu
prefix=$1
command -v wine >/dev/null 2>&1 || {
    echo "FAIL: wine is not installed: run scripts/deps.sh test"
    exit 1
}
version=$(wine --version)
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
marker=$prefix/mirn-prefix-ready
if [ -f "$marker" ] && [ "$(cat "$marker")" = "$version" ]; then
    echo "reusing the Wine prefix $prefix ($version)"
    exit 0
fi
rm -rf "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A console program needs no display, and neither does making the prefix without one.
unset DISPLAY WAYLAND_DISPLAY
wineboot -i
wineserver -w
echo "$version" >"$marker"
echo "made the Wine prefix $prefix ($version)"
