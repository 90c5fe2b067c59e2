#!/usr/bin/env bash
# Draws the golden images of the window tests afresh, for the Qt 6 and the
# Qt 5.15 build, into tests/main_window/golden/qt6 and qt5. Run it after a
# deliberate change to how a window looks, then look at every image it
# wrote before committing them.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

ensure_packages cmake ninja-build g++ qt6-base-dev qtbase5-dev fonts-liberation
for major in 6 5; do
    dir=build-test-qt$major
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRACECARD_QT_MAJOR=$major >/dev/null
    cmake --build "$dir" --parallel "$(nproc)" --target tst_goldenimages
    (cd "$dir" && QT_QPA_PLATFORM=offscreen RACECARD_UPDATE_GOLDEN=1 "bin/tst_goldenimages")
done
git status --short tests/main_window/golden
