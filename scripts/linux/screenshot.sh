#!/usr/bin/env bash
# Builds the race card and photographs its window during a practice race
# into docs/racecard.png, the picture in the README. Needs no display: Qt's
# offscreen platform draws the window.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

ensure_packages cmake ninja-build g++ "$(qt_packages)" fonts-liberation
# The tree test.sh builds, so a tested tree needs no second build.
dir=build-test-qt$RACECARD_QT_MAJOR
build_tree "$dir" RelWithDebInfo
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$dir/bin/racecard_screenshot" docs/racecard.png
