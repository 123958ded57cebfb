#!/usr/bin/env bash
# debian_package.sh BUILD_DIR VERSION INSTALL_OUT_DIR SOURCE_DIR
# Makes the Debian package with cpack in a folder of its own and checks it: the file name, the
# fields (section games, the project's version, library dependencies found by dpkg-shlibdeps), no
# lintian error or warning, the same files as the install tree of install_tree.sh with the
# programs in /usr/games, the licence of SOURCE_DIR/LICENSE in its copyright file, stripped
# programs, and unpacked programs that print the project's version and the licence.
check_name=debian_package
source "$(dirname "$0")/package_common.sh"

build_dir=$1 version=$2 install_out=$3 source_dir=$4
for row in "cpack cmake" "dpkg-deb dpkg" "dpkg-shlibdeps dpkg-dev" "file file" \
           "lintian lintian"; do
    need_tool $row
done
work_folder
read_licence "$source_dir"

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack -G DEB failed: $(cat "$work/cpack.log")"
package=$work/mirn_${version}_$(dpkg --print-architecture).deb
[[ -f $package ]] || fail "cpack made $(cd "$work" && ls ./*.deb 2>/dev/null), not $(basename "$package")"

field() {
    dpkg-deb -f "$package" "$1"
}
[[ $(field Package) == mirn ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)', not games"
depends=$(field Depends)
# dpkg-shlibdeps writes versioned dependencies on the libraries the programs link.
for library in libc6 libsdl2-2.0-0 libpng16-16 libgif7; do
    grep -qE "(^|, )$library \(>= [^)]+\)" <<<"$depends" ||
        fail "Depends lacks a versioned $library (not found by dpkg-shlibdeps?): $depends"
done

lintian_output=$(lintian --display-info "$package" 2>&1) || true
if grep -qE '^(E|W): ' <<<"$lintian_output"; then
    fail "lintian reports errors or warnings on $(basename "$package"):
$(grep -E '^(E|W): ' <<<"$lintian_output")"
fi

unpacked=$work/unpacked
dpkg-deb -x "$package" "$unpacked" || fail "dpkg-deb -x failed"
# The package holds what `cmake --install` installs, with the programs where Debian keeps games.
installed=$(cd "$install_out/destdir$prefix" && find . -type f | sed 's|^\./||' |
            sed 's|^bin/|games/|' | sort)
packed=$(cd "$unpacked/usr" && find . -type f | sed 's|^\./||' | sort)
if [[ $packed != "$installed" ]]; then
    fail "the package's files under /usr differ from the install tree's (< installed, > packed):
$(diff <(echo "$installed") <(echo "$packed") | grep '^[<>]')"
fi
outside=$(cd "$unpacked" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "the package holds files outside /usr: $outside"
for program in mirn mirn-snapshot; do
    file "$unpacked/usr/games/$program" | grep -q ', stripped' ||
        fail "usr/games/$program is not stripped: $(file "$unpacked/usr/games/$program")"
done
check_debian_copyright "$unpacked/usr/share/doc/mirn/copyright"
for program in mirn mirn-snapshot; do
    expect_output "$(version_answer $program "$version")" "$unpacked/usr/games/$program" --version
done

echo "debian_package: $(basename "$package"), $(stat -c %s "$package") bytes, Depends: $depends"
echo "lintian:"
echo "$lintian_output"
