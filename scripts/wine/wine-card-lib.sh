# shellcheck shell=bash
# The script that sources this sets loader, work and the window facts
# file these helpers read.
# shellcheck disable=SC2154

# Helpers that start racecard.exe under Wine on an X display, look at its
# window, click it and close it, as a player would. Sourced by
# scripts/wine/wine-card-checks.sh (64-bit Wine here),
# scripts/emulated-pc/i386-card-checks.sh (32-bit Wine in the emulated PC) and
# scripts/uia/uia-card-checks.sh (Debian 13's Wine).
#
# The caller sets:
#   loader       the Wine loader that runs a Windows program
#   facts        the window's facts (window_facts in scripts/common.sh
#                writes them), which give `caption`, the card's window
#                caption, and where its controls lie
#   work         a scratch folder
# and may set:
#   wait_limit   seconds to wait for a window to come or go (default 60)
#   settle       seconds a click or a start is given to take effect (1)
#   card_output  where the card's output goes (/dev/null)
wait_limit=${wait_limit:-60}
settle=${settle:-1}
card_output=${card_output:-/dev/null}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "${facts:-}" ] || fail "no window facts in ${facts:-(facts unset)}"
# shellcheck source=/dev/null
. "$facts"
caption=$facts_caption

# The folder under which Wine keeps each user's own folders. The card keeps
# the player's files (RaceCard.ini, RaceCardBets.txt) in one below it,
# unless it runs in portable mode and keeps them beside racecard.exe.
users_folder=${WINEPREFIX:-$HOME/.wine}/drive_c/users

# player_file NAME [FOLDER]: the player's own file of that name below
# users_folder (the newest, should there be more), or else FOLDER/NAME if
# that is there; nothing when neither is.
player_file() {
    local own
    own=$(find "$users_folder" -name "$1" -printf '%T@ %p\n' 2>/dev/null | sort -n | tail -1 | cut -d' ' -f2-)
    if [ -n "$own" ]; then
        echo "$own"
    elif [ -n "${2:-}" ] && [ -f "$2/$1" ]; then
        echo "$2/$1"
    fi
}

# forget_player_file NAME [FOLDER]: removes the player's own file of that
# name, and FOLDER/NAME.
forget_player_file() {
    [ -z "${2:-}" ] || rm -f "$2/$1"
    find "$users_folder" -name "$1" -delete 2>/dev/null || true
}

# rect_of NAME [INSET_X INSET_Y]: "WIDTH HEIGHT LEFT TOP" of the control
# of that objectName (Runner(3) as Runner_3), in pixels at 96 dpi from the
# top left of the window's inside, as the facts have it; with the insets,
# that much less on the left and the right, and at the top and the bottom.
# A name the facts lack fails (call it as x=$(rect_of ...) to end the run).
rect_of() {
    local fact=facts_rect_$1 w h x y
    [ -n "${!fact:-}" ] || fail "the window's facts have no control $1"
    read -r w h x y <<<"${!fact}"
    local dx=${2:-0} dy=${3:-0}
    echo "$((w - 2 * dx)) $((h - 2 * dy)) $((x + dx)) $((y + dy))"
}

# centre_of NAME: "X Y" of the middle of that control, from the top left
# of the window's inside.
centre_of() {
    local w h x y
    read -r w h x y <<<"$(rect_of "$1")" && [ -n "$y" ] || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}

# span_of FIRST LAST: "WIDTH HEIGHT LEFT TOP" from the top left of control
# FIRST to the bottom right of control LAST, no further than the window's
# inside.
span_of() {
    local x1 y1 w2 h2 x2 y2 inside_w inside_h right bottom
    read -r _ _ x1 y1 <<<"$(rect_of "$1")" && [ -n "$y1" ] || return 1
    read -r w2 h2 x2 y2 <<<"$(rect_of "$2")" && [ -n "$y2" ] || return 1
    read -r inside_w inside_h <<<"$facts_inside"
    right=$((x2 + w2 < inside_w ? x2 + w2 : inside_w))
    bottom=$((y2 + h2 < inside_h ? y2 + h2 : inside_h))
    echo "$((right - x1)) $((bottom - y1)) $x1 $y1"
}

# inside_at DPI: WIDTHxHEIGHT of the window's inside at DPI dots per inch.
# Qt scales the size at 96 dpi that the layout's twips give, a half pixel
# rounded up.
inside_at() {
    local w h
    read -r w h <<<"$facts_inside"
    echo "$(((w * $1 + 48) / 96))x$(((h * $1 + 48) / 96))"
}

# Windows' own registry tool sets the display's dots per inch.
set_dpi() {
    $loader reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

# start_screen_and_wine: a 1024x768 virtual screen on a display that no
# other X server holds (Xvfb picks it and says which once it is ready), and
# Wine's server up through a first program on it, at 96 dots per inch. A
# program that crashes prints its backtrace and ends, instead of waiting on
# Wine's crash dialog, which nobody here can close.
start_screen_and_wine() {
    local said
    said=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
    for _ in $(seq 60); do [ -s "$said" ] && break; sleep 0.5; done
    [ -s "$said" ] || fail "Xvfb did not start"
    DISPLAY=:$(head -n 1 "$said")
    export DISPLAY
    rm -f "$said"
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
    wineserver -p
    $loader cmd /c exit 0 || fail "Wine did not start"
    set_dpi 96
    $loader reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
}

# count_windows NAME: sets `count` to how many X windows carry that
# caption. A failing xwininfo fails the check rather than counting none.
# A window that goes away while xwininfo walks the tree fails it once ("Bad
# Drawable"), so only a failure that lasts five tries counts.
count_windows() {
    local tree try
    for try in 1 2 3 4 5; do
        tree=$(xwininfo -root -tree 2>&1) && break
        [ "$try" -lt 5 ] || fail "xwininfo could not read the screen: $tree"
        sleep 0.2
    done
    count=$(grep -cF "\"$1\": (" <<<"$tree" || true)
}

# wait_for_windows NAME COUNT [at-least]: waits up to wait_limit seconds
# for COUNT windows of that caption, or for COUNT or more.
wait_for_windows() {
    local deadline=$((SECONDS + wait_limit))
    while :; do
        count_windows "$1"
        [ "$count" -eq "$2" ] && return 0
        [ "${3:-}" = at-least ] && [ "$count" -gt "$2" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.5
    done
}

# start_card DIR [VAR=VALUE...]: starts racecard.exe in DIR, its working
# folder, and waits for its main window.
start_card() {
    local dir=$1
    shift
    (cd "$dir" && exec env "$@" $loader ./racecard.exe >>"$card_output" 2>&1) &
    card=$!
    # At least: a notice under the same caption may come up with it.
    wait_for_windows "$caption" 1 at-least || fail "racecard.exe showed no window"
    sleep $((2 * settle)) # let it finish painting
}

# wait_for_exit PID: waits at most wait_limit seconds for that program of
# this shell's to end, and returns its exit status; one that outlives the
# limit fails the check. (A program that has ended stays a zombie until it
# is waited for, so ps tells running from ended.)
wait_for_exit() {
    local deadline=$((SECONDS + wait_limit))
    while ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; do
        [ "$SECONDS" -lt "$deadline" ] || fail "a program (process $1) did not end within $wait_limit s"
        sleep 0.5
    done
    wait "$1"
}

# wait_for_card_end: waits for the card's windows to go and its program to
# end, and wants exit status 0.
wait_for_card_end() {
    local status=0
    wait_for_windows "$caption" 0 || fail "racecard.exe did not close"
    wait_for_exit "$card" || status=$?
    [ "$status" -eq 0 ] || fail "racecard.exe ended with exit status $status after a normal close"
}

# close_card: closes the window as a player does (taskkill without /f asks
# it to close), waits for the program to end, and wants exit status 0.
close_card() {
    $loader taskkill /im racecard.exe >/dev/null 2>&1 || fail "taskkill could not ask racecard.exe to close"
    wait_for_card_end
}

# client_area: WIDTHxHEIGHT+LEFT+TOP of the window's pale green, which is
# exactly its inside: the window's own background shows along every edge.
client_area() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -fill black +opaque '#C0FFC0' -format '%@' info:
}

# green_share "W H X Y": how much of that part of the window's inside, in
# per cent, shows the window's own pale green in the last screenshot. The
# runner slots cover it in their colours. (Wine in the emulated PC draws
# text without smoothing, so counting colours says little there.)
green_share() {
    local w h x y
    read -r w h x y <<<"$1"
    convert "$work/screen.png" -crop "${w}x$h+$((left + x))+$((top + y))" +repage \
        -fill white -opaque '#C0FFC0' -fill black +opaque white -format '%[fx:int(100*mean)]' info:
}

# green_share_when_filled SPAN BEFORE: the pale green share of SPAN (as
# green_share), looked at afresh each second until it is more than 10
# points below BEFORE or wait_limit has passed: a loaded or slow machine
# paints the runners late.
green_share_when_filled() {
    local deadline=$((SECONDS + wait_limit)) share
    while :; do
        client_area >/dev/null
        share=$(green_share "$1")
        if ((share + 10 < $2)) || [ "$SECONDS" -ge "$deadline" ]; then
            break
        fi
        sleep 1
    done
    echo "$share"
}

# type_each_way_bet DELAY: a bet as a player types it: a click in the
# amount field, 12.50, Tab, runner 3, Tab, Each Way, Tab to Add, Space.
# Letters go DELAY milliseconds apart; the keys that move between fields
# twice that, for the focus to follow.
type_each_way_bet() {
    click_on BetAmount
    xdotool type --delay "$1" '12.50'
    xdotool key --delay $((2 * $1)) Tab 3 Tab
    xdotool type --delay "$1" 'Each Way'
    xdotool key --delay $((2 * $1)) Tab space
    sleep "$settle"
}

# click_at X Y: a left click at screen pixels.
click_at() {
    xdotool mousemove "$1" "$2" click 1
    sleep "$settle"
}

# click_on NAME [FROM_LEFT]: a left click on that control in the middle, or
# FROM_LEFT pixels in from its left edge at half its height, in the window
# whose inside's top left is at `left` and `top` on the screen (as
# client_area gives them).
click_on() {
    local h x y
    if [ -n "${2:-}" ]; then
        read -r _ h x y <<<"$(rect_of "$1")" && [ -n "$y" ] || exit 1
        x=$((x + $2)) y=$((y + h / 2))
    else
        read -r x y <<<"$(centre_of "$1")" && [ -n "$y" ] || exit 1
    fi
    click_at $((left + x)) $((top + y))
}
