#!/usr/bin/env bash
# menu_entry.sh OUT_DIR
# Checks the installed desktop entry (the tree install_tree.sh left in OUT_DIR/destdir):
# desktop-file-validate accepts it without a remark, it starts the installed viewer without a
# terminal, and its icon is installed.
check_name=menu_entry
source "$(dirname "$0")/package_common.sh"

prefix_dir=$1/destdir$prefix
entry=$prefix_dir/share/applications/mirn.desktop
need_tool desktop-file-validate desktop-file-utils
[[ -f $entry ]] || fail "$entry is missing: the test install_tree makes it"

remarks=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses $entry: $remarks"
[[ -z $remarks ]] || fail "desktop-file-validate remarks on $entry: $remarks"

value() {
    sed -n "s/^$1=//p" "$entry"
}
[[ $(value Type) == Application ]] || fail "$entry: Type is '$(value Type)', not Application"
[[ $(value Terminal) == false ]] || fail "$entry: Terminal is '$(value Terminal)', not false"
exec_line=$(value Exec)
[[ $exec_line == mirn ]] || fail "$entry: Exec is '$exec_line': the viewer starts with no options"
[[ -x $prefix_dir/bin/$exec_line ]] || fail "$entry: Exec names $exec_line, not installed in bin/"
icon=$(value Icon)
[[ -f $prefix_dir/share/icons/hicolor/48x48/apps/$icon.png ]] ||
    fail "$entry: Icon '$icon' has no 48x48 icon installed"
echo "menu_entry: $entry is valid and starts $exec_line"
