#!/usr/bin/env bash
# Runs inside the Debian 13 system (scripts/uia/uia-check.sh copies it in with
# what it needs): reads the Windows card through UI Automation, from
# another process, as a Windows screen reader does, before Get Runners,
# after it and after a runner is chosen. Get Runners is clicked with the
# mouse. The runner is pressed through UI Automation where Wine can invoke,
# and clicked where it cannot (Wine 10 cannot).
#
#   uia-card-checks.sh WORK   (WORK holds the card's zip unpacked in zip/,
#                              uia_check.cpp, wine-card-lib.sh and
#                              window-facts.sh, the window's caption and
#                              where its controls lie; it takes the output)
set -euo pipefail
work=$1
loader=wine
facts=$work/window-facts.sh
card_output=$work/card.log
# shellcheck source=scripts/wine/wine-card-lib.sh
. "$work/wine-card-lib.sh"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The client finds the card's window by its caption.
export RACECARD_CAPTION=$caption

# The client, built here with this system's MinGW: its headers declare
# UI Automation's client interfaces.
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -static -o "$work/uia_check.exe" \
    "$work/uia_check.cpp" -lole32 -loleaut32 -luuid || fail "the UI Automation client did not build"

cardir=$(dirname "$(find "$work/zip" -maxdepth 2 -name racecard.exe | head -1)")
cp "$cardir/Practice/wadapi.dll" "$cardir/"

start_screen_and_wine
echo "$(wine --version)"

# read_tree STAGE RUNNERS [SHOWN_RUNNER]: the client's reading, kept for
# the next step; its failures fail the run once all three are read.
failed=0
read_tree() {
    local status=0
    timeout 120 $loader "$work/uia_check.exe" read "$@" >"$work/tree.txt" 2>>"$card_output" || status=$?
    tr -d '\r' <"$work/tree.txt" | tee -a "$work/trees.txt"
    case $status in
    0) ;;
    1) failed=1 ;;
    *) fail "the UI Automation client could not read the card ($1)" ;;
    esac
}

# The practice host lists the whole field at the first Get Runners.
start_card "$cardir" WADAPI_PACE=0 WADAPI_SEED=5 WADAPI_ECHO=0
area=$(client_area)
left=$(cut -d+ -f2 <<<"$area")
top=$(cut -d+ -f3 <<<"$area")
read_tree "before Get Runners" 0

# Get Runners, then the third runner slot.
click_on GetRunners
read_tree "after Get Runners" 3
third=$(tr -d '\r' <"$work/tree.txt" | sed -n 's/^  button .*"\(3\. .*\)"$/\1/p')
[ -n "$third" ] || fail "no third runner to choose"
pressed=0
timeout 120 $loader "$work/uia_check.exe" press "$third" >>"$card_output" 2>&1 || pressed=$?
case $pressed in
0) echo "-- runner 3 pressed through UI Automation" ;;
3)
    echo "-- runner 3 clicked: this Wine cannot press through UI Automation"
    click_on Runner_3
    ;;
*) fail "pressing runner 3 through UI Automation failed" ;;
esac
sleep "$settle"
read_tree "runner 3 chosen" 3 "$third"
close_card
wineserver -k || true
[ "$failed" -eq 0 ] || fail "a screen reader on Windows meets the faults above"
echo "the card through UI Automation: all checks passed"
