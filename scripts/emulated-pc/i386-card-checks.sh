#!/usr/bin/env bash
# Runs inside the emulated 32-bit PC (scripts/emulated-pc/windows-i386.sh
# copies it into the share as guest.sh): plays the players' zip under 32-bit
# Wine on a virtual screen, as a player meets it.
#   - unpacked into a folder whose name has non-ASCII letters and an
#     apostrophe;
#   - Practice.exe, started as a double-click starts it, opens the card and
#     the practice chat room;
#   - with no wadapi.dll beside racecard.exe, the card finds the library
#     beside a running stand-in chat client and asks, and is shown it in
#     Windows' file dialog (scripts/wine/link-library-checks.sh);
#   - the main card on the library it remembered from that dialog, the host
#     listing at three seconds a line: started without a question, and
#     with Follow ticked, one Get Runners click early in the listing fills
#     every runner of the race and the host's name by the time the host is
#     ready, with no other click;
#   - the main card with the practice wadapi.dll beside it: Get Runners
#     fills the runner slots and a click shows a runner's details; a bet
#     typed as a player types it goes to the host, whose "Booked" answer
#     is in the practice chat; closing the card writes DazaRovu.ini and
#     ends it with exit status 0.
# A fault of the card fails the run, with Wine's report of it and where
# the card's modules were loaded in fault.txt.
#
# What it reads from and leaves in the share (/mnt/share):
#   racecard-win32.zip, wine-card-lib.sh,  in
#   link-library-checks.sh,
#   chat-client-standin.exe,
#   window-facts.sh                        in: the window's caption, inside
#                                          and where its controls lie
#   wine-started                           Wine ran a first program
#   chat.txt, card.png                     the practice chat, the window
#   fault.txt                              the report of a fault
#   card.log, standin.log, last-screen.png the card's and the stand-in
#                                          client's output, the last screenshot
set -euo pipefail
share=/mnt/share
loader=wine
facts=$share/window-facts.sh
work=$(mktemp -d)
# Everything is ten to thirty times slower here than on the machine itself.
wait_limit=240
settle=3
card_output=$work/card.log
# shellcheck source=scripts/wine/wine-card-lib.sh
. "$share/wine-card-lib.sh"

# A fault shows as Wine's "Unhandled ..." (and winedbg's backtrace) in
# the card's output; +loaddll adds where each DLL was loaded, so that a
# fault address can be read as a DLL and an offset.
export WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml="
card_debug=fixme-all,+loaddll
# report_fault WHEN: writes Wine's report into fault.txt if the card
# faulted; false if it did not.
report_fault() {
    grep -qE 'Unhandled exception|Unhandled page fault|illegal instruction|Backtrace:' "$card_output" || return 1
    {
        echo "the card faulted ($1):"
        grep -v ':loaddll:' "$card_output" | grep -E -A40 'Unhandled|Backtrace:' | head -80
        echo "where the card's own modules were loaded (Wine's are left out):"
        grep -E 'loaddll.*Loaded.*: native' "$card_output" | sed 's/.*Loaded //' | sort -u
    } >"$share/fault.txt"
}
check_no_fault() {
    ! report_fault "$1" || fail "racecard.exe faulted ($1): see fault.txt"
}
# A check that failed because the card had faulted (a window that never
# came, a library that never answered) is reported as the fault it was.
# The card's output and the last screenshot stay beside the report.
trap 'status=$?; [ "$status" -eq 0 ] || [ -f "$share/fault.txt" ] || report_fault "before the check above failed" || true;
    cp "$card_output" "$share/card.log" 2>/dev/null; cp "$work/screen.png" "$share/last-screen.png" 2>/dev/null;
    cp "$work/standin.log" "$share/standin.log" 2>/dev/null; true' EXIT

start_screen_and_wine
echo "$(wine --version) started" >"$share/wine-started"

folder="/root/Zoë's Wettbüro"
mkdir -p "$folder"
unzip -q "$share/racecard-win32.zip" -d "$folder"
cardir="$folder/racecard-win32"

echo "-- the practice launcher, double-clicked"
# As Explorer starts it: through the shell, in its own folder, with no
# console, so the practice library opens its chat room window.
(cd "$cardir" && exec env WINEDEBUG=$card_debug $loader start /wait Practice.exe >>"$card_output" 2>&1) &
card=$!
wait_for_windows "$caption" 1 || { check_no_fault "practice card"; fail "Practice.exe started no card"; }
wait_for_windows "Practice chat room" 1 || fail "Practice.exe's card showed no practice chat room"
close_card
check_no_fault "practice card"
[ -f "$cardir/Practice/DazaRovu.ini" ] || fail "the practice card kept no DazaRovu.ini in its folder"
echo "   the card and the practice chat room opened; closed with exit status 0"

# crop_sum "W H X Y": a checksum of that part of the window's inside (as
# rect_of gives it) in the last screenshot.
crop_sum() {
    local w h x y
    read -r w h x y <<<"$1"
    convert "$work/screen.png" -crop "${w}x$h+$((left + x))+$((top + y))" +repage -format '%#' info:
}

# The window's inside at 96 dpi, as the layout gives it.
inside=$(inside_at 96)

# start_main_card PACE CHAT: racecard.exe in its folder with the practice
# library at PACE seconds a line, the chat echoed into CHAT; sets area, left
# and top to the window's inside.
start_main_card() {
    : >"$2"
    (cd "$cardir" && exec env WINEDEBUG=$card_debug WADAPI_PACE=$1 WADAPI_SEED=5 WADAPI_ECHO=1 $loader ./racecard.exe \
        >"$2" 2>>"$card_output") &
    card=$!
    wait_for_windows "$caption" 1 || { check_no_fault "card"; fail "racecard.exe showed no window"; }
    sleep $((2 * settle))
    area=$(client_area)
    echo "   inside of the window: $area"
    [[ $area == "$inside"+* ]] || fail "the window's inside is $area, not $inside"
    left=$(cut -d+ -f2 <<<"$area")
    top=$(cut -d+ -f3 <<<"$area")
}

# shellcheck source=scripts/wine/link-library-checks.sh
. "$share/link-library-checks.sh"
standin=$share/chat-client-standin.exe
card_env=("WINEDEBUG=$card_debug" WADAPI_PACE=0 WADAPI_SEED=5 WADAPI_ECHO=0)
check_asked_beside_the_client
check_no_fault "the library beside the client"
# The library located last is the one remembered for the stages below, up
# to the last, which puts one beside the card.
check_located_in_the_file_dialog
check_no_fault "the library located"
located=$(remembered_library)

echo "-- the card following the host's listing"
chat=$share/chat.txt
follow_chat=$share/follow-chat.txt
# Three seconds a line: the listing must outlast Wine's start of the card
# here, which takes a minute or more.
start_main_card 3 "$follow_chat"
count_windows "$caption"
[ "$count" -eq 1 ] || fail "started again, the card asked or warned although it remembered $located"
echo "   started on the remembered library, without a question"
# The inside of the host's name field, 6 pixels in from its sides and 4
# from its top and bottom, empty.
host_field=$(rect_of HostName 6 4)
host_before=$(crop_sum "$host_field")
# Follow ticked, on its box 8 pixels in from its left edge, then Get
# Runners clicked once, as soon as the host has begun listing the first
# race.
click_on FollowListing 8
deadline=$((SECONDS + wait_limit))
until grep -qa 'what our experts have to say' "$follow_chat"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the host never began listing: $(tail -3 "$follow_chat")"
    sleep 1
done
click_on GetRunners
! grep -qa 'ready to accept your bets' "$follow_chat" || fail "the host was ready before the click: no listing left to follow"
echo "   Get Runners clicked once, with $(grep -ac 'Horse #' "$follow_chat") runners listed so far"
deadline=$((SECONDS + wait_limit))
until grep -qa 'ready to accept your bets' "$follow_chat"; do
    check_no_fault "following"
    [ "$SECONDS" -lt "$deadline" ] || fail "the host never said it was ready: $(tail -3 "$follow_chat")"
    sleep 1
done
# Two of the card's reads after the ready line: the last one finds it.
sleep $((3 * 2 + settle))
client_area >/dev/null
convert "$work/screen.png" -crop "$inside+$left+$top" +repage "$share/card-following.png"
# Each runner the host listed: its slot, 10 pixels in from its sides and 4
# from its top and bottom (clear of the neighbours it overlaps), no longer
# shows the window's green.
listed=$(grep -a -o 'Horse #[0-9]*\.' "$follow_chat" | tr -dc '0-9\n' | sort -n | uniq)
[ -n "$listed" ] || fail "no runners in the practice chat"
for n in $listed; do
    slot=$(rect_of "Runner_$n" 10 4)
    share_green=$(green_share "$slot")
    [ "$share_green" -lt 50 ] || fail "runner $n was listed but its slot is empty ($share_green % green)"
done
echo "   runners $(paste -sd' ' <<<"$listed") filled with one click"
[ "$(crop_sum "$host_field")" != "$host_before" ] || fail "Name of Bookie is still empty after following"
echo "   Name of Bookie filled in"
close_card
check_no_fault "following card"

echo "-- the card with the practice link beside it"
cp "$cardir/Practice/wadapi.dll" "$cardir/"
# Follow stays ticked (RaceCard.ini); at pace 0 the one click sees the host
# ready, so it reads nothing more by itself.
start_main_card 0 "$chat"
# Get Runners: with WADAPI_PACE=0 the first fetch shows the host listing
# the runners up to its call for bets, and the next one would close the
# betting, so it is clicked once. The slots, from runner 1's at the top
# left to runner 20's at the bottom right, are to fill.
slots=$(span_of Runner_1 Runner_20)
slots_before=$(green_share "$slots")
click_on GetRunners
grep -q 'ready to accept your bets' "$chat" || fail "the host did not call for bets: $(tail -3 "$chat")"
slots_after=$(green_share_when_filled "$slots" "$slots_before")
echo "   pale green where the runner slots are: $slots_before % before Get Runners, $slots_after % after"
((slots_after + 10 < slots_before)) || fail "Get Runners filled no runner slots"

# The third slot: the details, 2 pixels inside their box, fill in.
details=$(rect_of FormDisp 2 2)
details_before=$(crop_sum "$details")
click_on Runner_3
client_area >/dev/null
details_after=$(crop_sum "$details")
[ "$details_before" != "$details_after" ] || fail "a click on runner 3 showed no details"
echo "   a click on runner 3 shows its details"

# A bet typed as a player types it (12.50 each way on runner 3), slower
# keys for the slow PC; then Send.
type_each_way_bet 150
client_area >/dev/null
convert "$work/screen.png" -crop "$inside+$left+$top" +repage "$share/card.png"
click_on SendBet
deadline=$((SECONDS + wait_limit))
until grep -q 'Booked Bet 12 on 3 Win' "$chat" && grep -q 'Booked Bet 12 on 3 Place' "$chat"; do
    check_no_fault "sending"
    [ "$SECONDS" -lt "$deadline" ] || fail "the host booked no 'Bet 12 on 3 Win' and 'Bet 12 on 3 Place': $(grep -a 'ESP from' "$chat" | tail -3)"
    sleep 1
done
grep -a 'Booked Bet 12' "$chat" | sed 's/^/   /'

# Closed as a player closes it: Alt+F4 on the card's window, given the
# keyboard by a click on the runners' header, which does nothing else.
stamp=$work/stamp
touch "$stamp"
sleep 1
click_on Runner_0
xdotool key alt+F4
wait_for_card_end
check_no_fault "closing"
[ "$cardir/DazaRovu.ini" -nt "$stamp" ] || fail "closing the card did not write DazaRovu.ini"
echo "   DazaRovu.ini written on close: $(tr -d '\r' <"$cardir/DazaRovu.ini" | paste -sd' ')"
wineserver -k || true
echo "the players' zip in the emulated PC: all checks passed"
