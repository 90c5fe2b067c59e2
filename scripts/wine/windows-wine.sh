#!/usr/bin/env bash
# Builds the race card, the practice library and every test but the two
# that are Linux's own (the golden images, the window facts) for 64-bit
# Windows and runs them under Wine on a virtual screen: the suite through
# ctest, then the real racecard.exe driven from outside (a missing
# wadapi.dll, the window at 144 dpi, the settings file written on close,
# the 64-bit package's practice card started as a double-click starts it,
# that package's card finding the link library beside a running program or
# in Windows' file dialog, loading nothing from a Qt prefix planted above
# its folder, running once, and ending cleanly with a Windows session).
#
# This kind of machine runs no 32-bit programs, so Wine plays the 64-bit
# build of the same sources; players get the 32-bit one
# (scripts/windows-package/windows-package.sh).
#
#   scripts/wine/windows-wine.sh [CTEST_ARGS...]
#
# RACECARD_WINE_SCREENSHOT=FILE also keeps a picture of the window during
# the practice race (docs/racecard-wine.png in the README).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

arch=x86_64
triple=$arch-w64-mingw32
ensure_packages "$(wine_packages)"

qt=$(scripts/windows-package/windows-qt.sh $arch)
loader=/usr/lib/wine/wine64
build="build-wine64"
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake -DCMAKE_PREFIX_PATH="$qt" \
    -DRACECARD_QT_MAJOR=5 -DRACECARD_BUILD_BENCH=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR=$loader >/dev/null
cmake --build $build --parallel "$(nproc)"

# A Wine installation of its own, inside the build tree; no Mono or Gecko
# prompts, no debug chatter.
export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
winpath() { printf 'Z:%s' "${1//\//\\}"; }
gcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
# Where the programs find the Qt and MinGW DLLs and Qt's plugins, and the
# fonts the offscreen platform draws with, as on Linux.
# Wine passes a variable named QT_... on only when it is given as WINEQT_...
WINEPATH="$(winpath "$qt/bin");$(winpath "$gcc_dir");$(winpath /usr/$triple/lib)"
WINEQT_PLUGIN_PATH=$(winpath "$qt/plugins")
WINEQT_QPA_FONTDIR=$(winpath /usr/share/fonts/truetype/liberation)
export WINEPATH WINEQT_PLUGIN_PATH WINEQT_QPA_FONTDIR
# Wine's desktop belongs to its server, which outlives its last program by
# a few seconds: a server started without a display (wineboot's) or on an
# earlier virtual screen must be gone before the next screen comes. The
# wait for it is bounded at a minute, well inside the step's deadline.
stop_wine() {
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    timeout 60 /usr/lib/wine/wineserver64 -w 2>/dev/null || true
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Preparing a Wine prefix in $WINEPREFIX"
    timeout 600 $loader wineboot -i >"$build/wineboot.log" 2>&1 || {
        tail -20 "$build/wineboot.log" >&2
        echo "wineboot could not prepare the Wine prefix" >&2
        exit 1
    }
fi
trap stop_wine EXIT
stop_wine

echo "=== the suite under Wine"
# One Wine server for the whole suite, up and through a first program before
# the tests start side by side: in a fresh prefix the first start is slow,
# and a test started meanwhile could end before it began, without a word
# (WINEDEBUG=-all keeps Wine quiet).
on_virtual_screen 1280x1024x24 bash -c '
    /usr/lib/wine/wineserver64 -p >/dev/null 2>&1 && "$0" cmd /c exit 0 && exec "$@"' \
    $loader ctest --test-dir $build --no-tests=error --output-on-failure --parallel "$(nproc)" "$@"

stop_wine
echo "=== racecard.exe under Wine"
# The 64-bit package, packed as the 32-bit one is, for its practice card,
# from the tree the suite ran on.
RACECARD_PACKAGE_ARCH=$arch RACECARD_PACKAGE_BUILD=$build scripts/windows-package/windows-package.sh "$build" >/dev/null
[ -z "${RACECARD_WINE_SCREENSHOT:-}" ] || RACECARD_WINE_SCREENSHOT=$(realpath "$RACECARD_WINE_SCREENSHOT")
export RACECARD_WINE_SCREENSHOT
# The window's caption and where the checks click, from the layout table;
# the stand-in chat client for the link library checks; what ends a Windows
# session, and the link library that writes down its calls, for the checks
# of how the card ends.
window_facts "$build/window-facts.sh"
chat_client_standin $arch "$build/chat-client-standin.exe"
$triple-gcc -O2 -s -municode -Wall -Wextra -o "$build/end-session.exe" scripts/wine/end_session.c
$triple-gcc -O2 -s -shared -Wall -Wextra -Isrc -DWADAPI_BUILDING_LIBRARY -o "$build/recording-wadapi.dll" \
    scripts/wine/recording_link.c
on_virtual_screen 1280x1024x24 scripts/wine/wine-card-checks.sh "$build/bin" "$loader" "$build/window-facts.sh" \
    "$build/racecard-win64.zip" "$build/chat-client-standin.exe" "$build/end-session.exe" "$build/recording-wadapi.dll"
