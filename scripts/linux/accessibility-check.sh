#!/usr/bin/env bash
# Reads the race card from outside, as a screen reader does: starts the real
# program with the practice library on a virtual screen, with a session bus
# and the accessibility bus (AT-SPI), and drives it through that bus alone,
# once its window has the keyboard as a window manager would give it
# (scripts/linux/accessibility_check.py). Builds the tree that ./test.sh
# builds, or the one named: scripts/linux/accessibility-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

ensure_packages cmake ninja-build g++ "$(accessibility_packages)"
dir=$(realpath -m "${1:-build-test-qt$RACECARD_QT_MAJOR}")
build_tree "$dir" RelWithDebInfo

check=$PWD/scripts/linux/accessibility_check.py
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
cd "$work" # the card keeps its settings and scratch file in its working folder
# and the player's files, and its one-card lock, in the per-user data folder:
# one of the check's own, apart from any card the user is running.
export XDG_DATA_HOME=$work/data

# Qt speaks to the bus only when told that a screen reader listens, or, as
# here, always. Pace 0: the practice host's card is in the chat at the first
# fetch. Debian's own Python: another one earlier on the PATH may not see
# python3-pyatspi.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb WADAPI_PACE=0 WADAPI_SEED=16
unset WADAPI_CHAT_FILE WADAPI_ECHO
# The build writes the window's facts, whose caption the check finds the
# window by.
on_virtual_screen 1024x768x24 dbus-run-session -- /usr/bin/python3 "$check" "$dir/bin/racecard" \
    "$dir/window-facts.sh"
