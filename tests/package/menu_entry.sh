#!/usr/bin/env bash
# menu_entry.sh OUT_DIR
# Checks the installed desktop entry (the tree install_tree.sh left in OUT_DIR/destdir):
# desktop-file-validate accepts it without a remark; it starts the installed viewer without a
# terminal at the largest scale that fits the screen (mirn --scale auto), with a desktop action
# "Designed size" that starts the designed look (mirn alone); the installed viewer takes each of
# the two command lines (without a display it gets as far as looking for one); its icon is
# installed.
check_name=menu_entry
source "$(dirname "$0")/package_common.sh"

prefix_dir=$1/destdir$prefix
entry=$prefix_dir/share/applications/mirn.desktop
need_tool desktop-file-validate desktop-file-utils
[[ -f $entry ]] || fail "$entry is missing: the test install_tree makes it"

remarks=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses $entry: $remarks"
[[ -z $remarks ]] || fail "desktop-file-validate remarks on $entry: $remarks"

# value GROUP KEY: the key's value in the group ("Desktop Entry", "Desktop Action NAME").
value() {
    awk -v group="[$1]" -v key="$2" '
        /^\[/ { inside = ($0 == group); next }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$entry"
}
main="Desktop Entry"
[[ $(value "$main" Type) == Application ]] || fail "$entry: Type is '$(value "$main" Type)', not Application"
[[ $(value "$main" Terminal) == false ]] ||
    fail "$entry: Terminal is '$(value "$main" Terminal)', not false"
[[ $(value "$main" Actions) == "designed-size;" ]] ||
    fail "$entry: Actions is '$(value "$main" Actions)', not the one action designed-size"
action="Desktop Action designed-size"
[[ $(value "$action" Name) == "Designed size" ]] ||
    fail "$entry: the action's Name is '$(value "$action" Name)', not 'Designed size'"

# Each command line: the one expected, of an installed program that takes it.
check_exec() {
    local group=$1 expected=$2 exec_line words status said
    exec_line=$(value "$group" Exec)
    [[ $exec_line == "$expected" ]] || fail "$entry: [$group] Exec is '$exec_line', not '$expected'"
    read -r -a words <<<"$exec_line"
    [[ -x $prefix_dir/bin/${words[0]} ]] ||
        fail "$entry: [$group] Exec names ${words[0]}, not installed in bin/"
    # No display: options it takes end with exit code 1 at the display, bad ones with 2 before.
    status=0
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 \
        "$prefix_dir/bin/${words[0]}" "${words[@]:1}" 2>&1 >/dev/null) || status=$?
    [[ $status -eq 1 && $said == *"cannot open a display"* ]] ||
        fail "$entry: [$group] '$exec_line' does not reach the display (exit code $status): $said"
}
check_exec "$main" "mirn --scale auto"
check_exec "$action" "mirn"

icon=$(value "$main" Icon)
[[ -f $prefix_dir/share/icons/hicolor/48x48/apps/$icon.png ]] ||
    fail "$entry: Icon '$icon' has no 48x48 icon installed"
echo "menu_entry: $entry is valid, starts 'mirn --scale auto' and, as the action Designed size, 'mirn'"
