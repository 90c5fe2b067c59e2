#!/usr/bin/env bash
# Runs the tests that touch the link in 32 bits, where its ABI really differs
# (__stdcall entry points and callbacks, a stack a foreign caller aligns to
# 4 bytes): built with the players' Qt for 32-bit Windows and MinGW i686,
# and run one after the other under 32-bit Wine in the emulated 32-bit PC
# (scripts/emulated-pc/i386-boot.sh), on its virtual screen.
#
#   scripts/emulated-pc/windows-i386-tests.sh [TEST_REGEX]
#
# The tests: the link adapter, where the card looks for the library, the
# practice library's rules, meeting and contract, the table of misbehaving
# libraries, the settings file (in a folder named in letters outside the
# Windows code page too), one practice evening through the window and the
# end of a Windows session during a send.
# TEST_REGEX picks among them by name.
#
# A test that fails, faults or outlasts its time fails the run, with its
# output (scripts/emulated-pc/i386-tests.sh runs them in the emulated PC).
# Also says when the emulated PC did not boot or Wine did not start in it.
# RACECARD_I386_KEEP=DIR keeps everything the run left in the share (each
# test's output, the serial console).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

arch=i686
triple=$arch-w64-mingw32
# Each test program, which ctest names as its target.
tests=(tst_chatlink tst_linksearch tst_linklibrarysearch tst_linktrust tst_linkorder tst_practice_rules tst_practice_meeting tst_practice_link
    tst_misbehaving tst_settings tst_evening tst_sessionend)
if [ -n "${1:-}" ]; then
    mapfile -t tests < <(printf '%s\n' "${tests[@]}" | grep -E -- "$1" || true)
    [ ${#tests[@]} -gt 0 ] || {
        echo "no test matches $1" >&2
        exit 1
    }
fi
ensure_packages "$(windows_package_packages $arch)" "$(emulated_pc_packages)" python3

qt=$(scripts/windows-package/windows-qt.sh $arch)
guest=$(scripts/emulated-pc/i386-guest.sh)

echo "=== the link's tests, built for 32-bit Windows"
start=$SECONDS
build="build-win32-tests"
# The tests' commands start with the emulated PC's Wine loader, reached
# through env: ctest lists only commands whose program it finds here.
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake -DCMAKE_PREFIX_PATH="$qt" \
    -DRACECARD_QT_MAJOR=5 -DRACECARD_BUILD_BENCH=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/env;wine" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${tests[@]}"
# For the emulated PC, one run_test line a test: its name, time limit,
# working folder and environment, then its command.
listing=$(ctest --test-dir "$build" --show-only=json-v1 -R "^($(IFS='|'; echo "${tests[*]}"))\$")
plan=$(python3 -c '
import json, shlex, sys
for t in json.loads(sys.stdin.read())["tests"]:
    p = {q["name"]: q["value"] for q in t.get("properties", [])}
    print("run_test", " ".join(shlex.quote(str(a)) for a in [
        t["name"], int(p.get("TIMEOUT", 1500)), p["WORKING_DIRECTORY"], *p.get("ENVIRONMENT", []), "--", *t["command"]]))
' <<<"$listing")
built=$((SECONDS - start))
echo "   built in $built s"

# The share: the files the tests need, at the paths they were built with
# under root/ (the emulated PC links those paths to them), and the MinGW
# runtime the programs and Qt were built against.
share=$(mktemp -d)
trap 'rm -rf --one-file-system "$share"' EXIT
src=$PWD
bld=$PWD/$build
place() { # place DIR FILE...: copies each file to the same place under root/
    local f
    for f in "${@:2}"; do
        mkdir -p "$share/root$1/$(dirname "${f#"$1"/}")"
        cp "$f" "$share/root$1/${f#"$1"/}"
    done
}
mkdir -p "$share/root$src/tests" "$share/runtime" "$share/logs"
cp -r tests/fixtures "$share/root$src/tests/"
mapfile -t files < <(find "$bld/bin" -maxdepth 1 -name '*.exe' -o -name '*.dll'; find "$bld/tests" -path '*/marker_*/*.dll')
place "$bld" "${files[@]}"
place "$qt" "$qt"/bin/Qt5{Core,Gui,Widgets,Test}.dll "$qt"/plugins/platforms/qwindows.dll "$qt"/plugins/styles/*.dll
gcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir/libgcc_s_dw2-1.dll" "$gcc_dir/libstdc++-6.dll" "/usr/$triple/lib/libwinpthread-1.dll" "$share/runtime/"
printf '%s\n' "$src/tests/fixtures" "$bld" "$qt" >"$share/links"
echo "$qt" >"$share/qt"
echo "$plan" >"$share/tests.sh"
cp scripts/emulated-pc/i386-tests.sh "$share/guest.sh"

echo "=== the link's tests in the emulated 32-bit PC"
start=$SECONDS
status=0
RACECARD_GUEST_TIMEOUT=${RACECARD_GUEST_TIMEOUT:-2400} scripts/emulated-pc/i386-boot.sh "$guest" "$share" || status=$?
sed 's/^/   /' "$share/booted" 2>/dev/null || true
[ -f "$share/guest.log" ] && cat "$share/guest.log"
echo "   the emulated PC ran for $((SECONDS - start)) s (the build took $built s)"
if [ -n "${RACECARD_I386_KEEP:-}" ]; then
    mkdir -p "$RACECARD_I386_KEEP"
    cp -r "$share"/logs "$share"/serial.log "$share"/guest.log "$RACECARD_I386_KEEP"/ 2>/dev/null || true
    echo "what the emulated PC left: $RACECARD_I386_KEEP"
fi
end_unless_guest_checks_failed "$status" "$share"
echo "FAILED: the link's tests in the emulated PC (exit status $status)" >&2
exit 1
