#!/usr/bin/env bash
# Start-up of the race card against plain windows: for each, the time from
# starting the process to the first paint of its window, and the peak
# memory by then; then the ratios. The goal is the card at most 1.10 times
# a plain window with the same controls (bench_startup_controls, made from
# the same layout table with nothing behind it) on both: what the card does
# at start-up beyond showing its controls (the link library looked for and
# judged, the settings read, the panels) stays light. It prints figures and
# never fails on them.
#
#   scripts/linux/bench_startup.sh [RUNS]   # RUNS of each, in turn (default 21)
#
# A plain window with one label (bench_startup_label) loads the font
# system, as any window with text does, so the card's figures against it
# show what the card's controls cost on top of that. A
# plain window without text (bench_startup_minimal) is measured as well, for
# what the font system itself costs. Time is wall clock and so follows the
# machine's load; peak memory does not.
#
# All run on the platform plugin in QT_QPA_PLATFORM, offscreen by default;
# QT_QPA_PLATFORM=xcb runs them on a real X server (on a virtual screen of
# its own when there is no display). Each runs in an empty folder, as on a
# first start.
#
# BENCH_INSTRUCTIONS=1 also counts, under valgrind's callgrind, the
# instructions each program runs up to its first paint: a figure that stays
# the same however loaded the machine is, for comparing two versions.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

runs=${1:-21}
platform=${QT_QPA_PLATFORM:-offscreen}
extra=()
[ "$platform" = xcb ] && extra=(xvfb xauth)
instructions=${BENCH_INSTRUCTIONS:-0}
[ "$instructions" = 1 ] && extra+=(valgrind)
ensure_packages cmake ninja-build g++ "$(qt_packages)" fonts-liberation "${extra[@]}"

if [ "$platform" = xcb ] && [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_UNDER_XVFB:-}" ]; then
    on_virtual_screen 1024x768x24 env BENCH_UNDER_XVFB=1 "$0" "$@"
    exit
fi

dir=build-bench-qt$RACECARD_QT_MAJOR
build_tree "$dir" Release -DRACECARD_BUILD_TESTS=OFF >/dev/null
bin=$PWD/$dir/bin
programs=(card minimal label controls)

work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
cd "$work"

# measure NAME: appends "<microseconds to first paint> <peak kB>" to NAME.txt.
measure() {
    local start out painted rss
    start=${EPOCHREALTIME//[.,]/}
    out=$(QT_QPA_PLATFORM=$platform "$bin/bench_startup_$1" 2>/dev/null)
    painted=$(sed -n 's/.*painted_at_us=\([0-9]*\).*/\1/p' <<<"$out")
    rss=$(sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$out")
    if [ -z "$painted" ] || [ -z "$rss" ]; then
        echo "bench_startup_$1 did not report its first paint" >&2
        exit 1
    fi
    rm -f DazaRovu.ini temp.tmp
    echo "$((painted - start)) $rss" >>"$1.txt"
}

# instructions NAME: the instructions NAME runs up to its first paint; the
# profile is cut where the first paint is reported.
instructions() {
    QT_QPA_PLATFORM=$platform valgrind --tool=callgrind --callgrind-out-file="$1.cg" \
        --dump-before='FirstPaint::report*' "$bin/bench_startup_$1" >/dev/null 2>&1
    rm -f DazaRovu.ini temp.tmp
    sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$1.cg.1"
}

# median COLUMN NAME
median() {
    cut -d' ' -f"$1" "$2.txt" | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Qt $RACECARD_QT_MAJOR, platform $platform, $runs runs of each in turn, after one unmeasured run each"
for p in "${programs[@]}"; do
    measure "$p"
    : >"$p.txt"
done
for _ in $(seq "$runs"); do
    for p in "${programs[@]}"; do
        measure "$p"
    done
done

printf '\n%-9s %s\n' "" "time to first paint (ms), each run"
for p in "${programs[@]}"; do
    printf '%-9s %s\n' "$p" "$(awk '{ printf "%.1f ", $1 / 1000 }' "$p.txt")"
done
printf '\n%-9s %14s %14s\n' median "first paint" "peak memory"
for p in "${programs[@]}"; do
    awk -v p="$p" -v us="$(median 1 "$p")" -v kb="$(median 2 "$p")" \
        'BEGIN { printf "%-9s %11.1f ms %11d kB\n", p, us / 1000, kb }'
done
echo
for base in controls label minimal; do
    awk -v base="$base" -v a="$(median 1 card)" -v b="$(median 1 "$base")" \
        -v c="$(median 2 card)" -v d="$(median 2 "$base")" \
        'BEGIN { printf "card / %-9s time %.2f, memory %.2f\n", base ":", a / b, c / d }'
done
echo "goal: card / controls at most 1.10 on both"
if [ "$instructions" = 1 ]; then
    card=$(instructions card)
    controls=$(instructions controls)
    label=$(instructions label)
    awk -v a="$card" -v c="$controls" -v b="$label" 'BEGIN {
        printf "\ninstructions to first paint: card %.1f M, controls %.1f M, label %.1f M\n", a / 1e6, c / 1e6, b / 1e6
        printf "card / controls %.2f, card / label %.2f\n", a / c, a / b }'
fi
