#!/bin/sh
# Starts the program given as $1 with no display in the environment and checks that it ends at
# once with exit code 1 and exactly one line on standard error naming what failed.
program=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
"$program" </dev/null >/dev/null 2>"$errors" || status=$?
echo "exit code: $status"
echo "standard error:"
cat "$errors"
[ "$status" -eq 1 ] || { echo "FAIL: exit code $status, expected 1"; exit 1; }
[ "$(wc -l <"$errors")" -eq 1 ] || { echo "FAIL: expected exactly one line"; exit 1; }
grep -q '^mirn: cannot open a display: .' "$errors" || { echo "FAIL: unexpected message"; exit 1; }
echo "ok"
