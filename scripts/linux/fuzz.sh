#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/), built by clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, each for SECONDS, and prints what each did.
#
#   scripts/linux/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS defaults to 600 for each target, and TARGET to every one. Targets
# run side by side, FUZZ_JOBS at a time (default: two, what CI's machines
# have), each on a core of its own: the whole run takes about SECONDS times
# the number of targets over FUZZ_JOBS.
#
# Each target grows its own corpus in build-sanitize/fuzz-corpus/<target>,
# which later runs start from, with the seeds from the repository. An input
# that breaks a target is kept in build-sanitize/fuzz-crashes/; once the
# fault is fixed, copy it into fuzz/regressions/<target>/, where the tests
# replay it for good. Exits non-zero when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_chat fuzz_settings fuzz_betting fuzz_race_evening fuzz_bet_slip fuzz_trust
    fuzz_preferences)
jobs=${FUZZ_JOBS:-2}

ensure_packages cmake ninja-build "$(sanitizer_packages)"
dir=build-sanitize
build_sanitized_tree "$dir" >/dev/null
use_sanitizer_options
# While fuzzing, an allocation keeps two frames of its stack. Debian's Qt is
# built without frame pointers, so past one of its frames the fast unwinder
# reads a string's heap address as a return address: each run then stored
# hundreds of new "stacks" in the sanitizer's stack depot, which keeps every
# one for good, and the bets target passed 1 GB and slowed to a fifth of its
# speed within ten minutes (docs/performance.md). The first two frames are
# always read right. A fault found is run again with whole stacks (below);
# a setting already in ASAN_OPTIONS wins.
whole_stacks="$ASAN_OPTIONS:malloc_context_size=30:fast_unwind_on_malloc=0"
export ASAN_OPTIONS="malloc_context_size=2:$ASAN_OPTIONS"

# fuzz_one TARGET: one target's run, its report in build-sanitize/fuzz-<target>.report.
fuzz_one() {
    local t=$1 corpus=$dir/fuzz-corpus/$1 crashes=$dir/fuzz-crashes log=$dir/fuzz-$1.log
    local report=$dir/fuzz-$1.report seeds dict options runs speed rss cover unit
    mkdir -p "$corpus" "$crashes"
    mapfile -t seeds <"$dir/fuzz/$t.seeds"
    dict=()
    [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
    # A target's own flags, "name = value" a line as ClusterFuzz writes them.
    options=()
    [ -f "fuzz/$t.options" ] && mapfile -t options < <(sed -n 's/^ *\([a-z_]*\) *= *\(.*[^ ]\) *$/-\1=\2/p' "fuzz/$t.options")
    echo "== $t: ${seconds} s" >"$report"
    # -timeout: an input that takes this long is a hang, and a fault.
    if "$dir/bin/$t" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$crashes/$t-" "${dict[@]}" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
        cover=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.*\(cov: [0-9]*\).*/\1/p')
        echo "   $runs runs, $speed per second, corpus $(find "$corpus" -type f | wc -l) inputs, $cover, peak $rss MB" >>"$report"
        return 0
    fi
    {
        echo "   FAULT FOUND (log: $log)"
        grep -E '^\*\*\* |ERROR: |^SUMMARY: |runtime error|Test unit written' "$log" | head -20 | sed 's/^/   /'  || true
    } >>"$report"
    unit=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
    if [ -f "$unit" ]; then
        # The input once more, where each allocation and release is
        # traced back in full, slowly and right.
        ASAN_OPTIONS=$whole_stacks "$dir/bin/$t" -timeout=25 "$unit" >"$log.replay" 2>&1 || true
        echo "   the same input with whole stacks: $log.replay" >>"$report"
    fi
    return 1
}

# At most $jobs at once. Each run tells its end on a pipe of this shell's
# own, so the next starts as soon as one ends, whichever it is; each
# target's report is printed as it ends.
ends=$(mktemp -u)
mkfifo "$ends"
exec 3<>"$ends"
rm "$ends"
failed=()
running=0
reap() {
    local t status
    read -r t status <&3
    cat "$dir/fuzz-$t.report"
    [ "$status" -eq 0 ] || failed+=("$t")
    running=$((running - 1))
}
for t in "${targets[@]}"; do
    [ "$running" -lt "$jobs" ] || reap
    {
        status=0
        fuzz_one "$t" || status=$?
        echo "$t $status" >&3
    } &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    reap
done
wait

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
