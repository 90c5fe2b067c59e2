#!/usr/bin/env bash
# Builds everything and runs every test. RACECARD_QT_MAJOR=5 tests the Qt 5.15
# build instead of Qt 6.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

ensure_packages cmake ninja-build g++ "$(qt_packages)" fonts-liberation
dir=build-test-qt$RACECARD_QT_MAJOR
build_tree "$dir" RelWithDebInfo
QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --no-tests=error --output-on-failure --parallel "$(nproc)"
