#!/usr/bin/env bash
# Reads the Windows race card as a Windows screen reader does: through UI
# Automation, from another process, with the project's own client
# (scripts/uia/uia_check.cpp), under Debian 13's Wine
# (scripts/uia/uia-system.sh). It fails when an element has no name or stray
# spaces in it, when a runner slot, an entry field or the bet type is
# announced as the wrong kind of control, or when an empty runner slot is
# announced at all.
#
#   scripts/uia/uia-check.sh [racecard-win64.zip]
#
# The 64-bit zip is enough: the accessibility code is the same in both
# widths. Without an argument it takes the one scripts/wine/windows-wine.sh
# packs. RACECARD_UIA_KEEP=DIR keeps the trees read and the card's output.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

zip=$(realpath "${1:-build-wine64/racecard-win64.zip}")
[ -f "$zip" ] || {
    echo "no card to check: $zip (scripts/wine/windows-wine.sh packs it)" >&2
    exit 2
}
system=$(scripts/uia/uia-system.sh)

# The work folder lives inside the system, where the chroot sees it.
work=$(mktemp -d "$system/tmp/uia-check.XXXXXX")
inside=/tmp/${work##*/}
keep() {
    local status=$?
    if [ -n "${RACECARD_UIA_KEEP:-}" ]; then
        mkdir -p "$RACECARD_UIA_KEEP"
        cp "$work"/trees.txt "$work"/card.log "$work"/screen.png "$RACECARD_UIA_KEEP"/ 2>/dev/null || true
    fi
    rm -rf --one-file-system "$work"
    return "$status"
}
trap keep EXIT
unzip -q "$zip" -d "$work/zip"
cp scripts/uia/uia_check.cpp scripts/wine/wine-card-lib.sh "$work"/
cp scripts/uia/uia-card-checks.sh "$work/checks.sh"
# The window's caption and where the checks click, from the layout table.
window_facts "$work/window-facts.sh"
# Bounded: a Wine that hangs on a cross-process call must not hold CI.
uia_chroot "$system" timeout 600 bash "$inside/checks.sh" "$inside"
