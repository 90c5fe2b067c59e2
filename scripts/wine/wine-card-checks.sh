#!/usr/bin/env bash
# Drives the Windows racecard.exe from outside, under Wine on an X display,
# the way a player meets it (run by scripts/wine/windows-wine.sh, which sets up
# Wine and the display):
#   - without wadapi.dll it says so when it starts;
#   - with the practice wadapi.dll it opens where DazaRovu.ini says, its
#     inside the size its layout gives at 96 dpi and at 144 dpi, and a
#     click on Get Runners fills the runner slots; a bet typed, sent, and
#     Send again answered No reaches the host once and is recorded once;
#   - closing it writes DazaRovu.ini in the folder it runs in, and the
#     program ends with exit status 0 after every close;
#   - given the 64-bit package, its practice launcher Practice.exe, started
#     as a double-click starts it (with nothing in the environment), opens
#     the race card and the practice chat room from the zip's own files;
#   - from that package, with no wadapi.dll beside racecard.exe, the card
#     finds the library beside a running stand-in chat client and asks, or
#     is shown it in Windows' file dialog, and loads nothing when that
#     library has changed since it was remembered and the player says No, nor
#     from its working folder, named or not by RaceCard.ini without a full
#     path (scripts/wine/link-library-checks.sh);
#   - that package's card loads no DLL from a Qt prefix planted in the folder
#     above its own, takes no library unasked from the RaceCard.ini of the
#     folder it starts in, runs once however often it is started, and at the
#     end of a Windows session closes the link in order and writes
#     DazaRovu.ini (scripts/wine/card-bounds-checks.sh).
#
#   scripts/wine/wine-card-checks.sh BIN_DIR WINE_LOADER FACTS [PACKAGE.zip STANDIN.exe SESSION.exe RECORDING.dll]
#
# STANDIN.exe is the stand-in chat client (scripts/wine/chat_client_standin.c),
# SESSION.exe ends a Windows session for one window
# (scripts/wine/end_session.c) and RECORDING.dll a link library that writes
# down the calls it gets (scripts/wine/recording_link.c).
#
# FACTS is the window's facts file (window_facts in scripts/common.sh
# writes it): its caption, its inside and where its controls lie.
#
# RACECARD_WINE_SCREENSHOT=FILE keeps a picture of the window during the
# practice race.
set -euo pipefail

bin=$1
loader=$2
facts=$3
package=${4:-}
standin=${5:-}
session_helper=${6:-}
recording_link=${7:-}
shot_out=${RACECARD_WINE_SCREENSHOT:-}
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT

# The helpers that start, look at, click and close the card.
# shellcheck source=scripts/wine/wine-card-lib.sh
. "$(dirname "$0")/wine-card-lib.sh"
# How the card finds the link library, and click_into_dialog for its
# questions.
# shellcheck source=scripts/wine/link-library-checks.sh
. "$(dirname "$0")/link-library-checks.sh"
# What the package's card takes from around it, and how it ends.
# shellcheck source=scripts/wine/card-bounds-checks.sh
. "$(dirname "$0")/card-bounds-checks.sh"

set_dpi 96

echo "-- no link library"
mkdir "$work/bare"
cp "$bin/racecard.exe" "$work/bare/"
start_card "$work/bare"
# The notice is a second window under the card's caption.
wait_for_windows "$caption" 2 || fail "no notice that wadapi.dll is missing"
close_card
echo "   the card says the link library is missing"

echo "-- a practice race at 96 dpi"
mkdir "$work/card"
cp "$bin/racecard.exe" "$bin/wadapi.dll" "$work/card/"
# Left 3000 and top 1500 twips: 200 and 100 pixels.
printf '[Corvenna Race Card Program]\r\n 1500\r\n 3000\r\n\r\n' >"$work/card/DazaRovu.ini"
# The practice host's log of the private messages it got, as Windows names it.
esp_log=$work/esp.log
forget_player_file RaceCardBets.txt "$work/card"
start_card "$work/card" WADAPI_PACE=0 WADAPI_SEED=5 WADAPI_ECHO=0 "WADAPI_ESP_LOG=Z:${esp_log//\//\\}"
count_windows "$caption"
[ "$count" -eq 1 ] || fail "a notice showed although wadapi.dll is there"
area=$(client_area)
echo "   inside of the window: $area"
inside=$(inside_at 96)
[[ $area == "$inside"+* ]] || fail "the window's inside is $area, not $inside"
left=$(cut -d+ -f2 <<<"$area")
top=$(cut -d+ -f3 <<<"$area")
# The window's frame stands at the saved place; its inside a border and a
# caption further in.
((left >= 200 && left <= 215 && top >= 100 && top <= 140)) ||
    fail "the window is at $left,$top, not where DazaRovu.ini put it (200,100 plus its frame)"

# Get Runners and then the third runner slot: the slots' captions and the
# heading of the runner shown below them fill in. Counted from the top left
# of the header above the slots to the bottom right of that heading.
span=$(span_of Runner_0 ThisHorse)
read -r w h x y <<<"$span"
slots="${w}x$h+$((left + x))+$((top + y))"
before=$(convert "$work/screen.png" -crop "$slots" +repage -format '%k' info:)
click_on GetRunners
click_on Runner_3
client_area >/dev/null
after=$(convert "$work/screen.png" -crop "$slots" +repage -format '%k' info:)
echo "   colours in the runner slots: $before before Get Runners, $after after"
((after > before + 3)) || fail "Get Runners filled no runner slots"
[ -z "$shot_out" ] || {
    convert "$work/screen.png" -crop "$inside+$left+$top" +repage "$shot_out"
    echo "   screenshot: $shot_out"
}

# A bet typed as a player types it (12.50 each way on runner 3); then
# Send, and Send again once the host has both, answered No (the default)
# by Return: the host must get each bet once, and the record of bets must
# hold each once.
type_each_way_bet 100
click_on SendBet
deadline=$((SECONDS + wait_limit))
until [ "$(grep -c 'Bet 12 on 3' "$esp_log" 2>/dev/null)" = 2 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the host did not get 'Bet 12 on 3 Win' and 'Bet 12 on 3 Place': $(cat "$esp_log" 2>/dev/null)"
    sleep 1
done
click_on SendBet
wait_for_windows "$caption" 2 || fail "Send with every bet gone asked nothing before sending them again"
sleep "$settle"
click_into_dialog
xdotool key Return
wait_for_windows "$caption" 1 || fail "the question whether to send again stayed after Return"
sleep $((2 * settle))
tr -d '\r' <"$esp_log" | sed 's/^/   host got: /'
[ "$(wc -l <"$esp_log")" -eq 2 ] && [ -z "$(sort "$esp_log" | uniq -d)" ] ||
    fail "after Send again answered No the host got a bet twice"
record=$(player_file RaceCardBets.txt "$work/card")
[ -n "$record" ] || fail "no record of bets, RaceCardBets.txt, in the player's folder"
echo "   the record of bets: ${record#"$users_folder"/}"
tr -d '\r' <"$record" | sed 's/^/   recorded: /'
[ "$(tr -d '\r' <"$record" | grep -c $'\tBet 12 on 3 [A-Za-z]*\tsent$')" -eq 2 ] && [ "$(wc -l <"$record")" -eq 2 ] ||
    fail "the record of bets does not hold each bet once as sent"
echo "   Send again answered No: each bet went to the host once, and is recorded once"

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
inside=$(inside_at 144)
[[ $area == "$inside"+* ]] || fail "at 144 dpi the window's inside is $area, not $inside"

if [ -n "$package" ]; then
    echo "-- the package's practice launcher, double-clicked"
    unzip -q "$package" -d "$work/package"
    practice=$(find "$work/package" -maxdepth 2 -type d -name Practice)
    # As Explorer starts it: through the shell, in its own folder, with no
    # console and nothing from the build tree or the environment, so the
    # zip's own files must be enough. /wait hands back its exit status.
    (cd "$practice/.." && exec env -u WINEPATH -u WINEQT_PLUGIN_PATH -u WINEQT_QPA_FONTDIR \
        -u WADAPI_PACE -u WADAPI_SEED -u WADAPI_ECHO \
        $loader start /wait Practice.exe >/dev/null 2>&1) &
    card=$!
    wait_for_windows "$caption" 1 || fail "Practice.exe started no card"
    wait_for_windows "Practice chat room" 1 || fail "Practice.exe's card showed no practice chat room"
    close_card
    [ -f "$practice/DazaRovu.ini" ] || fail "the practice card did not keep its settings in the Practice folder"
    echo "   the race card and the practice chat room open from Practice.exe"

    # The same zip's card, started as a player starts it, with nothing from
    # the build tree or the environment.
    cardir=$(dirname "$practice")
    card_env=(-u WINEPATH -u WINEQT_PLUGIN_PATH -u WINEQT_QPA_FONTDIR WADAPI_PACE=0 WADAPI_SEED=5 WADAPI_ECHO=0)
    check_planted_prefix
    check_asked_beside_the_client
    check_remembered_without_asking
    check_changed_library_asked
    check_untrusted_starts
    check_settings_from_the_start_folder
    check_located_in_the_file_dialog
    check_second_start
    check_end_of_session
fi
echo "racecard.exe under Wine: all checks passed"
