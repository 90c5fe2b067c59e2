#!/usr/bin/env bash
# Plays the players' zip, racecard-win32.zip, in an emulated 32-bit PC with an
# old CPU (no SSE3 or later, see scripts/emulated-pc/i386-boot.sh): the only
# run of the 32-bit card itself, since this machine runs no 32-bit code.
#
#   scripts/emulated-pc/windows-i386.sh [ZIP]
#
# ZIP defaults to racecard-win32.zip, packed by
# scripts/windows-package/windows-package.sh if absent.
#
# Says plainly which of these happened: the emulated PC did not boot, Wine
# did not start in it, the card faulted (with Wine's report and where each
# of the card's DLLs was loaded), or a check failed
# (scripts/emulated-pc/i386-card-checks.sh says which).
#
# RACECARD_I386_SCREENSHOT=FILE keeps a picture of the card in the
# emulated PC, with the bet typed (docs/racecard-i386.png in the README);
# RACECARD_I386_KEEP=DIR keeps everything the run left in the share (the
# chat, the card's output, the last screenshot, the serial console).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

zip=${1:-racecard-win32.zip}
[ -f "$zip" ] || [ -n "${1:-}" ] || scripts/windows-package/windows-package.sh >/dev/null
[ -f "$zip" ] || {
    echo "no $zip to play" >&2
    exit 1
}
guest=$(scripts/emulated-pc/i386-guest.sh)

share=$(mktemp -d)
trap 'rm -rf --one-file-system "$share"' EXIT
cp "$zip" "$share/racecard-win32.zip"
cp scripts/emulated-pc/i386-card-checks.sh "$share/guest.sh"
cp scripts/wine/wine-card-lib.sh scripts/wine/link-library-checks.sh "$share/"
# The window's caption and where the checks click, from the layout table.
window_facts "$share/window-facts.sh"
# The stand-in chat client the card finds the library beside.
chat_client_standin i686 "$share/chat-client-standin.exe"

echo "=== the players' zip in the emulated 32-bit PC"
status=0
scripts/emulated-pc/i386-boot.sh "$guest" "$share" || status=$?
sed 's/^/   /' "$share/booted" 2>/dev/null || true
[ -f "$share/guest.log" ] && cat "$share/guest.log"
if [ -n "${RACECARD_I386_KEEP:-}" ]; then
    mkdir -p "$RACECARD_I386_KEEP"
    cp -r "$share"/. "$RACECARD_I386_KEEP"/
    echo "what the emulated PC left: $RACECARD_I386_KEEP"
fi
if [ -n "${RACECARD_I386_SCREENSHOT:-}" ] && [ -f "$share/card.png" ]; then
    cp "$share/card.png" "$RACECARD_I386_SCREENSHOT"
    echo "screenshot: $RACECARD_I386_SCREENSHOT"
fi
end_unless_guest_checks_failed "$status" "$share"
if [ -f "$share/fault.txt" ]; then
    echo "FAILED: the card faulted in the emulated PC" >&2
    cat "$share/fault.txt" >&2
else
    echo "FAILED: the card in the emulated PC failed a check (exit status $status)" >&2
fi
exit 1
