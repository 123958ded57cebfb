#!/usr/bin/env bash
# readme_route.sh SOURCE_DIR
# Follows the README's Install section as a new user would, on a fresh copy of the source tree
# (no build folder): `scripts/run.sh --help` builds, and must show the help first, then every
# command of the section's code blocks runs as written, in order. Only what a test cannot do is
# changed: `sudo` is left out, the install into /usr/local goes under DESTDIR, `~` is a home of
# the test's own (its path holds a space), the package is looked into rather than installed, and
# the Windows zip is left to package_windows_zip. A command the test does not know fails it, so
# the README and the test change together.
check_name=readme_route
source "$(dirname "$0")/package_common.sh"

source_dir=$1
need_tool cpack cmake
need_tool dpkg-deb dpkg
work_folder
tree=$work/tree
# A home whose path holds a space, as any folder name may: every command must cope with it.
home="$work/a home"
mkdir -p "$tree" "$home" "$work/root"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
cd "$tree"

# Build first, as the section says, through scripts/run.sh: --help, since a test has no display.
scripts/run.sh --help >"$work/help.txt" 2>"$work/run.err" ||
    fail "scripts/run.sh --help failed: $(cat "$work/run.err")"
[[ $(head -c 12 "$work/help.txt") == "usage: mirn " ]] ||
    fail "scripts/run.sh --help does not show the help first: $(head -3 "$work/help.txt")"
[[ $(wc -l <"$work/run.err") -eq 1 ]] && grep -q "build/run-build.log" "$work/run.err" ||
    fail "scripts/run.sh must say in one line where the build's output went: $(cat "$work/run.err")"

section=$(awk '/^## Install$/ { inside = 1; next } /^## / { inside = 0 } inside' README.md)
[[ -n $section ]] || fail "the README has no Install section"
commands=$(awk '/^```sh$/ { code = 1; next } /^```$/ { code = 0 } code' <<<"$section" |
           sed 's/[[:space:]]*#.*$//' | grep -v '^[[:space:]]*$')
ran=0
while IFS= read -r command; do
    case $command in
    "sudo cmake --install build/release")
        DESTDIR=$work/root cmake --install build/release >"$work/log" 2>&1 ||
            fail "$command: $(cat "$work/log")"
        [[ -x $work/root/usr/local/bin/mirn && -f $work/root/usr/local/share/man/man6/mirn.6.gz ]] ||
            fail "$command installed no mirn or no manual page"
        ;;
    "cmake --install build/release --prefix ~/.local")
        HOME=$home cmake --install build/release --prefix "$home/.local" >"$work/log" 2>&1 ||
            fail "$command: $(cat "$work/log")"
        [[ -x $home/.local/bin/mirn-snapshot ]] || fail "$command installed no mirn-snapshot"
        "$home/.local/bin/mirn" --version >/dev/null || fail "the installed mirn does not run"
        ;;
    "sudo xargs -d '\n' rm -- < build/release/install_manifest.txt")
        xargs -d '\n' rm -- <build/release/install_manifest.txt || fail "$command failed"
        left=$(find "$home/.local" -type f | head -3)
        [[ -z $left ]] || fail "$command left files behind: $left"
        ;;
    "(cd build/release && cpack -G DEB)")
        (cd build/release && cpack -G DEB) >"$work/log" 2>&1 || fail "$command: $(cat "$work/log")"
        ;;
    "sudo apt install ./build/release/mirn_*.deb")
        packages=(build/release/mirn_*.deb)
        [[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || fail "no build/release/mirn_*.deb to install"
        listing=$(dpkg-deb -c "${packages[0]}") || fail "dpkg-deb cannot read ${packages[0]}"
        grep -q ' ./usr/games/mirn$' <<<"$listing" || fail "${packages[0]} holds no /usr/games/mirn"
        ;;
    "sudo apt remove mirn") ;;
    "cmake --preset windows && cmake --build --preset windows" | "(cd build/windows && cpack)") ;;
    "build/release/mirn-snapshot --tick 31337 --camera 1000,1000 --icon N -o mirn.png")
        build/release/mirn-snapshot --tick 31337 --camera 1000,1000 --icon 16 -o "$work/mirn.png" ||
            fail "$command failed"
        [[ $(png_size "$work/mirn.png") == "16 16" ]] || fail "the icon is not 16 x 16"
        ;;
    *) fail "the README's Install section has a command this test does not know: $command" ;;
    esac
    ran=$((ran + 1))
done <<<"$commands"
[[ $ran -ge 6 ]] || fail "only $ran commands found in the README's Install section"
echo "readme_route: scripts/run.sh and $ran commands of the README's Install section work as written"
