#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: its committed seeds are read, what it finds beyond them
# goes into a working corpus of its own (kept between runs, so a longer run goes on from there),
# and an input that breaks the reader is kept beside it and fails the run.
#   run_fuzzer.sh TARGET SEEDS WORK SECONDS
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
[[ -d $seeds ]] || { echo "run_fuzzer.sh: no seed corpus at $seeds" >&2; exit 1; }
mkdir -p "$work/corpus" "$work/findings"
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" "$seeds" \
    >"$work/log.txt" 2>&1 || {
    status=$?
    tail -n 60 "$work/log.txt"
    echo "run_fuzzer.sh: $(basename "$target") found an input that breaks it (exit $status)," \
         "kept in $work/findings/; the whole log is $work/log.txt" >&2
    exit 1
}
grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE' "$work/log.txt" || true
echo "corpus: $(find "$work/corpus" -type f | wc -l) inputs in $work/corpus"
