#!/usr/bin/env bash
# screensaver_entry.sh OUT_DIR
# Checks the screensaver's entries in the installed tree (install_tree.sh left it in
# OUT_DIR/destdir): XScreenSaver's description share/xscreensaver/config/mirn.xml is well-formed
# XML naming the screensaver mirn, and the desktop's screensaver entry
# share/applications/screensavers/mirn.desktop passes desktop-file-validate without a remark; both
# start the installed viewer as 'mirn --autopilot --scale auto', which it takes (without a display
# it gets as far as looking for one).
check_name=screensaver_entry
source "$(dirname "$0")/package_common.sh"

prefix_dir=$1/destdir$prefix
config=$prefix_dir/share/xscreensaver/config/mirn.xml
entry=$prefix_dir/share/applications/screensavers/mirn.desktop
expected="mirn --autopilot --scale auto"
need_tool desktop-file-validate desktop-file-utils
need_tool xmllint libxml2-utils
[[ -f $config ]] || fail "$config is missing: the test install_tree makes it"
[[ -f $entry ]] || fail "$entry is missing: the test install_tree makes it"

xmllint --noout "$config" 2>/dev/null || fail "$config is not well-formed XML: $(xmllint --noout "$config" 2>&1)"
name=$(xmllint --xpath 'string(/screensaver/@name)' "$config")
[[ $name == mirn ]] || fail "$config names the screensaver '$name', not mirn"
args=$(xmllint --xpath '/screensaver/command/@arg' "$config" | sed 's/^ *arg="\(.*\)"$/\1/' | tr '\n' ' ')
[[ "mirn ${args% }" == "$expected" ]] || fail "$config starts 'mirn ${args% }', not '$expected'"

remarks=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses $entry: $remarks"
[[ -z $remarks ]] || fail "desktop-file-validate remarks on $entry: $remarks"
exec_line=$(awk -F= '$1 == "Exec" { print substr($0, 6) }' "$entry")
[[ $exec_line == "$expected" ]] || fail "$entry: Exec is '$exec_line', not '$expected'"

read -r -a words <<<"$expected"
status=0
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XSCREENSAVER_WINDOW \
    ASAN_OPTIONS=detect_leaks=0 "$prefix_dir/bin/${words[0]}" "${words[@]:1}" 2>&1 >/dev/null) ||
    status=$?
[[ $status -eq 1 && $said == *"cannot open a display"* ]] ||
    fail "'$expected' does not reach the display (exit code $status): $said"
echo "screensaver_entry: $config and $entry are valid and start '$expected'"
