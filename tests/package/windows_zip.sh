#!/usr/bin/env bash
# windows_zip.sh WINDOWS_EXE VERSION SOURCE_DIR
# Makes the Windows zip with cpack from the Windows build folder (the one holding WINDOWS_EXE, the
# program the Windows tests check) in a folder of its own, and checks it: mirn-VERSION-win32.zip
# holding mirn-VERSION-win32/mirn.exe, byte for byte WINDOWS_EXE, mirn.scr, byte for byte the
# screensaver beside it, README.txt, which says how to start and quit it, how to install the
# screensaver and names the licence, and LICENSE.txt, SOURCE_DIR/LICENSE with Windows line ends.
check_name=windows_zip
source "$(dirname "$0")/package_common.sh"

windows_exe=$1 version=$2 source_dir=$3
windows_build=$(dirname "$windows_exe")
if [[ ! -f $windows_exe || ! -f $windows_build/CPackConfig.cmake ]]; then
    fail "no Windows build at $windows_build: build it first with
  cmake --preset windows && cmake --build --preset windows   (scripts/test.sh does this)"
fi
need_tool cpack cmake
work_folder
read_licence "$source_dir"

cpack --config "$windows_build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed in $windows_build: $(cat "$work/cpack.log")"
name=mirn-$version-win32
zip=$work/$name.zip
[[ -f $zip ]] || fail "cpack made $(cd "$work" && ls ./*.zip 2>/dev/null), not $name.zip"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || fail "$name.zip cannot be unpacked"
listing=$(cd "$work/unpacked" && find . -mindepth 1 | sed 's|^\./||' | sort)
expected=$(printf '%s\n' "$name" "$name/LICENSE.txt" "$name/README.txt" "$name/mirn.exe" "$name/mirn.scr")
[[ $listing == "$expected" ]] || fail "$name.zip holds:
$listing
expected:
$expected"
cmp -s "$work/unpacked/$name/mirn.exe" "$windows_exe" ||
    fail "$name.zip's mirn.exe differs from $windows_exe"
cmp -s "$work/unpacked/$name/mirn.scr" "$windows_build/mirn.scr" ||
    fail "$name.zip's mirn.scr differs from $windows_build/mirn.scr"
readme=$work/unpacked/$name/README.txt
grep -q "^mirn $version for Windows" "$readme" || fail "README.txt does not name version $version"
for word in Start Quit; do
    grep -q "^$word:" "$readme" || fail "README.txt does not say how to ${word,,}"
done
grep -q "^Screensaver:" "$readme" && grep -q "Install" "$readme" && grep -q "System32" "$readme" ||
    fail "README.txt does not say how to install the screensaver (Install, or System32)"
grep -q $'\r$' "$readme" || fail "README.txt has no Windows line ends"
tr -d '\r' <"$readme" | tr -s ' \n' '  ' | grep -qF "$copyright_line. Released under the $licence_name licence" ||
    fail "README.txt does not give the copyright line and the $licence_name licence"
licence=$work/unpacked/$name/LICENSE.txt
[[ $(grep -c $'\r$' "$licence") -eq $(wc -l <"$licence") ]] || fail "LICENSE.txt has lines without Windows line ends"
cmp -s <(tr -d '\r' <"$licence") "$source_dir/LICENSE" || fail "LICENSE.txt is not the text of LICENSE"
echo "windows_zip: $name.zip, $(stat -c %s "$zip") bytes, mirn.exe $(stat -c %s "$windows_exe") bytes," \
    "mirn.scr $(stat -c %s "$windows_build/mirn.scr") bytes"
