#!/usr/bin/env bash
# Redraws src/win/racecard.ico, the Windows executable's icon, from the same
# drawing the race card's windows carry (cardIconImage), at every size they
# use. Run it after changing the drawing; the .ico is kept in git because
# the Windows build cannot run the drawing code itself.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

ensure_packages cmake ninja-build g++ "$(qt_packages)" imagemagick
dir=build-test-qt$RACECARD_QT_MAJOR
build_tree "$dir" RelWithDebInfo
pngs=$(mktemp -d)
trap 'rm -rf --one-file-system "$pngs"' EXIT
mapfile -t files < <("$dir/bin/racecard_icon" "$pngs")
convert "${files[@]}" src/win/racecard.ico
identify src/win/racecard.ico
