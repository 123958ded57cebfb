#!/usr/bin/env bash
# install_without_tests.sh BUILD_DIR SOURCE_DIR
# A release build configured without the tests (MIRN_BUILD_TESTS=OFF, as scripts/run.sh does on
# a machine without GoogleTest and Google Benchmark) must install the same files to the same
# places as this build. Configures such a build in a temporary folder (configuring only) and
# compares the install scripts of the two, with each build folder's path taken out.
check_name=install_without_tests
source "$(dirname "$0")/package_common.sh"

build_dir=$1 source_dir=$2
work_folder
cmake -S "$source_dir" -B "$work" -DCMAKE_BUILD_TYPE=Release -DMIRN_BUILD_TESTS=OFF \
    >"$work/configure.log" 2>&1 || fail "configuring without the tests failed: $(cat "$work/configure.log")"

# Every install rule of a tree, in one text: the install scripts that install anything, each
# named by its folder, with the tree's own path replaced.
install_rules() {
    local tree=$1 script
    (cd "$tree" && find . -name cmake_install.cmake | sort) | while read -r script; do
        if grep -q 'file(INSTALL' "$tree/$script"; then
            echo "== $script"
            grep -v -e '^# ' -e 'set(CMAKE_INSTALL_PREFIX' "$tree/$script" | sed "s|$tree|BUILD|g"
        fi
    done
}
with_tests=$(install_rules "$build_dir")
without_tests=$(install_rules "$work")
[[ $with_tests == *'file(INSTALL'* ]] || fail "$build_dir has no install rules"
if [[ $with_tests != "$without_tests" ]]; then
    fail "the install rules differ without the tests (< with, > without):
$(diff <(echo "$with_tests") <(echo "$without_tests") | grep '^[<>]')"
fi
echo "install_without_tests: the same install rules ($(grep -c 'file(INSTALL' <<<"$with_tests") in all)"
