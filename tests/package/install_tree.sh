#!/usr/bin/env bash
# install_tree.sh BUILD_DIR SOURCE_DIR VERSION OUT_DIR
# Installs the build into a staging folder (DESTDIR=OUT_DIR/destdir, prefix /usr/local/mirn-test)
# as `cmake --install` does, then checks the tree: exactly the expected files, nothing outside the
# prefix, square icons of their folder's size, the licence of LICENSE in the copyright file, and
# programs that run from there, print the project's version and the licence, and hold no path
# into the build or source folder. Leaves the tree in
# OUT_DIR/destdir for the checks of the menu entry and the manual pages.
check_name=install_tree
source "$(dirname "$0")/package_common.sh"

build_dir=$1 source_dir=$2 version=$3 out_dir=$4
destdir=$out_dir/destdir
need_tool readelf binutils
read_licence "$source_dir"

rm -rf "$out_dir"
mkdir -p "$out_dir"
DESTDIR=$destdir cmake --install "$build_dir" --prefix "$prefix" --component mirn \
    >"$out_dir/install.log" 2>&1 || fail "cmake --install failed: $(cat "$out_dir/install.log")"

# Everything must land under the prefix; with DESTDIR even an absolute destination would show
# up here, outside it.
outside=$(cd "$destdir" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./|/|' |
          grep -v "^$prefix/" || true)
[[ -z $outside ]] || fail "installed outside the prefix $prefix: $outside"

expected=$(
    {
        printf '%s\n' bin/mirn bin/mirn-snapshot share/applications/mirn.desktop \
            share/applications/screensavers/mirn.desktop share/xscreensaver/config/mirn.xml \
            share/man/man6/mirn.6.gz share/man/man1/mirn-snapshot.1.gz \
            share/doc/mirn/README.md share/doc/mirn/copyright share/doc/mirn/changelog.gz
        for size in 16 24 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x${size}/apps/mirn.png"
        done
        (cd "$source_dir/docs" && find . -type f | sed 's|^\./|share/doc/mirn/docs/|')
    } | sort
)
actual=$(cd "$destdir$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
if [[ $actual != "$expected" ]]; then
    fail "the installed files differ from the expected ones (< expected, > installed):
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"
fi

for icon in "$destdir$prefix"/share/icons/hicolor/*/apps/mirn.png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    size=$(png_size "$icon")
    [[ "${size/ /x}" == "$folder" ]] || fail "$icon is ${size/ /x}, expected $folder"
done

for program in mirn mirn-snapshot; do
    binary=$destdir$prefix/bin/$program
    [[ -x $binary ]] || fail "$binary is not executable"
    if readelf -d "$binary" | grep -qE '\((RPATH|RUNPATH)\)'; then
        fail "$binary keeps a library search path: $(readelf -d "$binary" | grep -E 'R(UN)?PATH')"
    fi
    for folder in "$build_dir" "$source_dir"; do
        if grep -qF "$folder" "$binary"; then
            fail "$binary holds the path $folder"
        fi
    done
done
check_debian_copyright "$destdir$prefix/share/doc/mirn/copyright"
expect_output "$(version_answer mirn "$version")" "$destdir$prefix/bin/mirn" --version
expect_output "$(version_answer mirn-snapshot "$version")" "$destdir$prefix/bin/mirn-snapshot" --version
"$destdir$prefix/bin/mirn-snapshot" --icon 20 -o "$out_dir/icon.png" ||
    fail "the installed mirn-snapshot could not make a picture"
[[ $(png_size "$out_dir/icon.png") == "20 20" ]] || fail "the installed mirn-snapshot made a wrong picture"
echo "install_tree: $(echo "$actual" | wc -l) files under $prefix, programs run from there"
