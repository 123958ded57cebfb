# Shared by the install and package checks (sourced): failing with one line, the tools they
# need (each missing one a failure that says what to install), the staging prefix and a
# temporary folder of their own.
set -euo pipefail

check_name=${check_name:-package}

# Where the install checks stage the installed tree, below OUT_DIR/destdir.
prefix=/usr/local/mirn-test

fail() {
    echo "FAIL: $check_name: $*" >&2
    exit 1
}

# Makes a fresh temporary folder for this check in $work, removed when the script exits.
work_folder() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/mirn-$check_name.XXXXXX")
    trap 'rm -rf "$work"' EXIT
}

need_tool() {
    local tool=$1 package=$2
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool is not installed: install $package (scripts/deps.sh test)"
}

# The width and height of a PNG file, from its IHDR chunk, as "W H"; fails on anything else.
png_size() {
    local file=$1 signature
    signature=$(od -An -tx1 -N16 "$file" | tr -d ' \n')
    [[ $signature == 89504e470d0a1a0a0000000d49484452 ]] || fail "$file is not a PNG file"
    local bytes
    read -r -a bytes <<<"$(od -An -tu1 -j16 -N8 "$file")"
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3])) $(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

# Runs a program and fails unless it prints exactly the expected line.
expect_output() {
    local expected=$1 output
    shift
    output=$("$@" 2>&1) || fail "$* failed: $output"
    [[ $output == "$expected" ]] || fail "$* printed '$output', expected '$expected'"
}

# The licence's words from SOURCE_DIR/LICENSE: licence_name (the title's first word, "MIT"),
# copyright_line (its third line) and licence_terms (everything after the copyright line's
# paragraph); fails unless the file opens as the MIT licence's text does.
read_licence() {
    local file=$1/LICENSE
    [[ -f $file ]] || fail "$file is missing"
    local title
    title=$(sed -n 1p "$file")
    [[ $title =~ ^([A-Za-z0-9.-]+)\ License$ ]] || fail "$file does not open with 'NAME License': $title"
    licence_name=${BASH_REMATCH[1]}
    copyright_line=$(sed -n 3p "$file")
    [[ $copyright_line == "Copyright (c) "* ]] || fail "$file's third line is no copyright line: $copyright_line"
    licence_terms=$(sed -n '5,$p' "$file")
}

# What PROGRAM --version must print for VERSION, once read_licence has run.
version_answer() {
    printf '%s %s\n%s\nReleased under the %s licence, with no warranty.' "$1" "$2" \
        "$copyright_line" "$licence_name"
}

# Fails unless the Debian copyright file FILE names the licence and holds its terms as LICENSE has
# them (each line indented by one space, a blank line as " .").
check_debian_copyright() {
    local file=$1
    [[ -f $file ]] || fail "$file is missing"
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$file" ||
        fail "$file is not in Debian's machine-readable format (no Format line)"
    grep -qx "Files: \*" "$file" || fail "$file has no 'Files: *' paragraph"
    grep -qx "Copyright: ${copyright_line#Copyright (c) }" "$file" ||
        fail "$file does not name the copyright of LICENSE, '${copyright_line#Copyright (c) }'"
    grep -qx "License: $licence_name" "$file" || fail "$file does not name the $licence_name licence"
    local terms expected
    terms=$(sed -n "/^License: $licence_name\$/,\$p" "$file" | tail -n +2)
    expected=$(sed 's/^$/./; s/^/ /' <<<"$licence_terms")
    [[ $terms == "$expected" ]] || fail "$file does not hold the terms of LICENSE:
$(diff <(echo "$expected") <(echo "$terms"))"
}
