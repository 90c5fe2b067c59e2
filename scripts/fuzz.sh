#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/), built by clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, each for SECONDS, and prints what each did.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   # default 600 s each, every target
#
# Each target grows its own corpus in build-sanitize/fuzz-corpus/<target>,
# which later runs start from, with the seeds from the repository. An input
# that breaks a target is kept in build-sanitize/fuzz-crashes/; once the
# fault is fixed, copy it into fuzz/regressions/<target>/, where the tests
# replay it for good. Exits non-zero when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_chat fuzz_settings fuzz_betting)

ensure_packages cmake ninja-build $(sanitizer_packages)
dir=build-sanitize
build_sanitized_tree "$dir" >/dev/null
use_sanitizer_options

failed=()
for t in "${targets[@]}"; do
    corpus=$dir/fuzz-corpus/$t
    crashes=$dir/fuzz-crashes
    log=$dir/fuzz-$t.log
    mkdir -p "$corpus" "$crashes"
    mapfile -t seeds <"$dir/fuzz/$t.seeds"
    dict=()
    [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
    echo "== $t: ${seconds} s"
    # -timeout: an input that takes this long is a hang, and a fault.
    if "$dir/bin/$t" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$crashes/$t-" "${dict[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
        cover=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.*\(cov: [0-9]*\).*/\1/p')
        echo "   $runs runs, $speed per second, corpus $(find "$corpus" -type f | wc -l) inputs, $cover, peak $rss MB"
    else
        failed+=("$t")
        echo "   FAULT FOUND (log: $log)"
        grep -E '^\*\*\* |ERROR: |^SUMMARY: |runtime error|Test unit written' "$log" | head -20 | sed 's/^/   /'
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
