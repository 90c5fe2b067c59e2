#!/usr/bin/env bash
# Builds the race card and starts it with the practice link library.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

ensure_packages cmake ninja-build g++ "$(qt_packages)" fonts-liberation xvfb xauth
build_tree build Release -DRACECARD_BUILD_TESTS=OFF -DRACECARD_BUILD_BENCH=OFF

# The race card never shows the chat itself: let the practice library print
# the chat room here, so the player can follow the host, the race and the
# payouts.
export WADAPI_ECHO=${WADAPI_ECHO:-1}

# The race card keeps DazaRovu.ini and temp.tmp in the working folder (here).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running the race card under xvfb-run (a virtual screen you cannot see)."
    exec xvfb-run -a build/bin/racecard
fi
exec build/bin/racecard
