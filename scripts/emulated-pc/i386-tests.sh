#!/usr/bin/env bash
# Runs inside the emulated 32-bit PC
# (scripts/emulated-pc/windows-i386-tests.sh copies it into the share as
# guest.sh): the test programs built for 32-bit Windows, one after the other
# under 32-bit Wine on a virtual screen, as ctest would run them, and a line
# for each; the output of each one that fails, faults or outlasts its time.
# Exit status 0 when every test passed.
#
# What it reads from and leaves in the share (/mnt/share):
#   links        the paths the tests were built with, one a line; each is
#                made here to point at the same path under a copy of root/
#   root/, runtime/
#                the tests, their fixtures and libraries, Qt; the MinGW
#                runtime
#   qt           the path of Qt, which is one of the links
#   tests.sh     a run_test line a test (see run_test below)
#   wine-started Wine ran a first program
#   logs/NAME.log
#                each test's output
set -uo pipefail
share=/mnt/share
echo "   booted in $(cut -d' ' -f1 /proc/uptime) s"

winpath() { printf 'Z:%s' "${1//\//\\}"; }
# On the PC's own disk, as a player's programs are, rather than run from
# the share.
if ! cp -r "$share/root" /srv/tests || ! cp -r "$share/runtime" /srv/runtime; then
    echo "FAIL: the tests could not be copied from the share"
    exit 1
fi
while read -r path; do
    mkdir -p "$(dirname "$path")"
    ln -s "/srv/tests$path" "$path"
done <"$share/links"
qt=$(cat "$share/qt")

Xvfb :1 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
export DISPLAY=:1
for _ in $(seq 60); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.5; done
xdpyinfo >/dev/null 2>&1 || {
    echo "FAIL: Xvfb did not start"
    exit 1
}

# Where the programs find the Qt and MinGW DLLs and Qt's plugins. Wine
# passes a variable named QT_... on only when it is given as WINEQT_...
WINEPATH="$(winpath "$qt/bin");$(winpath /srv/runtime)"
WINEQT_PLUGIN_PATH=$(winpath "$qt/plugins")
export WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH WINEQT_PLUGIN_PATH
# The tests' margins for the machine's own work (tests/support/Slowness.h):
# everything here is ten to thirty times slower.
export RACECARD_TEST_SLOWNESS=30
# One Wine server for all the tests, through a first program before them.
start_wine() {
    wineserver -p && wine cmd /c exit 0
}
start_wine >"$share/logs/wine-start.log" 2>&1 || {
    cat "$share/logs/wine-start.log"
    echo "FAIL: Wine did not start"
    exit 1
}
echo "$(wine --version) started" >"$share/wine-started"

passed=0
failed=()
# run_test NAME SECONDS FOLDER VAR=VALUE... -- COMMAND...: runs the command
# in FOLDER with the variables set and at most SECONDS long.
run_test() {
    local name=$1 limit=$2 folder=$3 env=() status=0 fault began=$SECONDS
    shift 3
    while [ "$1" != -- ]; do
        env+=("$1")
        shift
    done
    shift
    mkdir -p "$folder"
    (cd "$folder" && exec timeout --kill-after=10 "$limit" env "${env[@]}" "$@") \
        >"$share/logs/$name.log" 2>&1 </dev/null || status=$?
    # Wine's debugger reports a fault, then the program may still end with
    # exit status 0.
    fault=$(grep -m1 -E 'Unhandled exception|Unhandled page fault|illegal instruction' "$share/logs/$name.log")
    if [ "$status" -eq 0 ] && [ -z "$fault" ]; then
        passed=$((passed + 1))
        printf '   passed  %-22s %4d s\n' "$name" $((SECONDS - began))
        return
    fi
    failed+=("$name")
    case $status in
    0) printf '   FAILED  %-22s %4d s, faulted: %s\n' "$name" $((SECONDS - began)) "$fault" ;;
    124) printf '   FAILED  %-22s %4d s, stopped after its %d s\n' "$name" $((SECONDS - began)) "$limit" ;;
    137)
        # Killed outright: by timeout's second signal, or by something else
        # in the PC; the kernel says so if it ran short of memory.
        printf '   FAILED  %-22s %4d s, killed (its limit %d s)\n' "$name" $((SECONDS - began)) "$limit"
        dmesg 2>/dev/null | grep -iE 'out of memory|killed process|oom' | tail -n 5 | sed 's/^/      kernel: /'
        free -m 2>/dev/null | sed 's/^/      memory: /'
        ;;
    *) printf '   FAILED  %-22s %4d s, exit status %d\n' "$name" $((SECONDS - began)) "$status" ;;
    esac
    sed 's/^/      | /' "$share/logs/$name.log"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        # What it left running in Wine goes with it.
        wineserver -k
        wineserver -w
        start_wine >/dev/null 2>&1 || true
    fi
}
. "$share/tests.sh"

wineserver -k
total=$((passed + ${#failed[@]}))
if [ ${#failed[@]} -gt 0 ]; then
    echo "${#failed[@]} of $total tests failed in 32 bits: ${failed[*]}"
    exit 1
fi
echo "all $total tests passed in 32 bits"
