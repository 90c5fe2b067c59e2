#!/usr/bin/env bash
# Drives the Windows racecard.exe from outside, under Wine on an X display,
# the way a player meets it (run by scripts/windows-wine.sh, which sets up
# Wine and the display):
#   - without wadapi.dll it says so when it starts;
#   - with the practice wadapi.dll it opens where DazaRovu.ini says, at
#     250 x 441 pixels at 96 dpi and 375 x 662 at 144 dpi, and a click on
#     Get Runners fills the runner slots;
#   - closing it writes DazaRovu.ini in the folder it runs in;
#   - given the 64-bit package, its practice launcher starts the card from
#     the Practice folder, with the Qt files of the main folder, and opens
#     the practice chat room, as a player's double-click does.
#
#   scripts/wine-card-checks.sh BIN_DIR WINE_LOADER [PACKAGE.zip]
#
# RACECARD_WINE_SCREENSHOT=FILE keeps a picture of the window during the
# practice race.
set -euo pipefail

bin=$1
loader=$2
package=${3:-}
shot_out=${RACECARD_WINE_SCREENSHOT:-}
caption="Corvenna Race Card V.4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Windows' own registry tool sets the display's dots per inch.
set_dpi() {
    $loader reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

# windows_named NAME: how many X windows carry that caption.
windows_named() {
    xwininfo -root -tree | grep -cF "\"$1\": (" || true
}

# start_card DIR [VAR=VALUE...]: starts racecard.exe in DIR, its working
# folder, and waits for its main window.
start_card() {
    local dir=$1
    shift
    (cd "$dir" && env "$@" $loader ./racecard.exe >/dev/null 2>&1 &)
    for _ in $(seq 120); do
        [ "$(windows_named "$caption")" -ge 1 ] && {
            sleep 2 # let it finish painting
            return 0
        }
        sleep 0.5
    done
    fail "racecard.exe showed no window"
}

# close_card: closes the window as a player does (taskkill without /f asks
# it to close), and waits for the program to end.
close_card() {
    $loader taskkill /im racecard.exe >/dev/null 2>&1 || true
    for _ in $(seq 60); do
        [ "$(windows_named "$caption")" -eq 0 ] && return 0
        sleep 0.5
    done
    fail "racecard.exe did not close"
}

# client_area: WIDTHxHEIGHT+LEFT+TOP of the window's pale green, which is
# exactly its inside: the window's own background shows along every edge.
client_area() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -fill black +opaque '#C0FFC0' -format '%@' info:
}

# click_at X Y: a left click at screen pixels.
click_at() {
    xdotool mousemove "$1" "$2" click 1
    sleep 1
}

set_dpi 96

echo "-- no link library"
mkdir "$work/bare"
cp "$bin/racecard.exe" "$work/bare/"
start_card "$work/bare"
# The notice is a second window under the card's caption.
sleep 2
[ "$(windows_named "$caption")" -ge 2 ] || fail "no notice that wadapi.dll is missing"
close_card
echo "   the card says the link library is missing"

echo "-- a practice race at 96 dpi"
mkdir "$work/card"
cp "$bin/racecard.exe" "$bin/wadapi.dll" "$work/card/"
# Left 3000 and top 1500 twips: 200 and 100 pixels.
printf '[Corvenna Race Card Program]\r\n 1500\r\n 3000\r\n\r\n' >"$work/card/DazaRovu.ini"
start_card "$work/card" WADAPI_PACE=0 WADAPI_SEED=5 WADAPI_ECHO=0
[ "$(windows_named "$caption")" -eq 1 ] || fail "a notice showed although wadapi.dll is there"
area=$(client_area)
echo "   inside of the window: $area"
[[ $area == 250x441+* ]] || fail "the window's inside is $area, not 250x441"
left=$(cut -d+ -f2 <<<"$area")
top=$(cut -d+ -f3 <<<"$area")
# The window's frame stands at the saved place; its inside a border and a
# caption further in.
((left >= 200 && left <= 215 && top >= 100 && top <= 140)) ||
    fail "the window is at $left,$top, not where DazaRovu.ini put it (200,100 plus its frame)"

# Get Runners (30, 6270 twips, 1080 x 300) and then the third runner slot
# (0, 3 x 180 + 60 twips): the slot's caption and the details fill in.
before=$(convert "$work/screen.png" -crop "250x150+$left+$top" +repage -format '%k' info:)
click_at $((left + 36)) $((top + 428))
click_at $((left + 60)) $((top + 44))
client_area >/dev/null
after=$(convert "$work/screen.png" -crop "250x150+$left+$top" +repage -format '%k' info:)
echo "   colours in the runner slots: $before before Get Runners, $after after"
((after > before + 3)) || fail "Get Runners filled no runner slots"
[ -z "$shot_out" ] || {
    convert "$work/screen.png" -crop "250x441+$left+$top" +repage "$shot_out"
    echo "   screenshot: $shot_out"
}
stamp=$work/card/started
touch "$stamp"
sleep 1
close_card
[ "$work/card/DazaRovu.ini" -nt "$stamp" ] || fail "closing the card did not write DazaRovu.ini"
head -1 "$work/card/DazaRovu.ini" | grep -q 'Corvenna Race Card Program' || fail "DazaRovu.ini has no header"
echo "   DazaRovu.ini written on close: $(tr -d '\r' <"$work/card/DazaRovu.ini" | paste -sd' ')"

echo "-- at 144 dpi (150 %)"
set_dpi 144
start_card "$work/card" WADAPI_PACE=0 WADAPI_ECHO=0
area=$(client_area)
close_card
set_dpi 96
echo "   inside of the window: $area"
[[ $area == 375x662+* ]] || fail "at 144 dpi the window's inside is $area, not 375x662"

if [ -n "$package" ]; then
    echo "-- the package's practice launcher"
    unzip -q "$package" -d "$work/package"
    practice=$(find "$work/package" -maxdepth 2 -type d -name Practice)
    # Nothing from the build tree: what the zip holds must be enough.
    (cd "$practice" && env -u WINEPATH -u WINEQT_PLUGIN_PATH $loader cmd /c "Play practice meeting.bat" >/dev/null 2>&1)
    for _ in $(seq 60); do
        [ "$(windows_named "$caption")" -ge 1 ] && [ "$(windows_named "Practice chat room")" -ge 1 ] && break
        sleep 0.5
    done
    [ "$(windows_named "$caption")" -eq 1 ] || fail "the launcher did not start the race card"
    [ "$(windows_named "Practice chat room")" -eq 1 ] || fail "the launcher showed no practice chat room"
    close_card
    [ -f "$practice/DazaRovu.ini" ] || fail "the practice card did not keep its settings in the Practice folder"
    echo "   the race card and the practice chat room open from the Practice folder"
fi
echo "racecard.exe under Wine: all checks passed"
