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
