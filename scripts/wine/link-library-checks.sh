# shellcheck shell=bash
# The script that sources this, after wine-card-lib.sh, sets cardir,
# standin, card_env, wait_limit and the rest that wine-card-lib.sh reads.
# shellcheck disable=SC2154

# How the card finds the chat link library when none lies beside it, played
# from outside as a player meets it: sourced by scripts/wine/wine-card-checks.sh
# (64-bit Wine) and scripts/emulated-pc/i386-card-checks.sh (the players'
# zip in the emulated PC), after scripts/wine/wine-card-lib.sh.
#   - with a stand-in chat client running from a folder that holds the
#     practice wadapi.dll, the card asks whether to use that library; Yes
#     loads it, and Get Runners reads the practice chat without a restart;
#   - started again, it loads the library it remembered, without asking;
#   - with no client running and nothing remembered, the notice's Locate
#     button opens Windows' file dialog: a folder without the file typed
#     there loads nothing and the dialog stays; the library's folder, then
#     its name, load it, and Get Runners reads the chat.
#
# The caller sets, besides what wine-card-lib.sh wants (the window's facts
# among it):
#   cardir       the unpacked zip's folder: racecard.exe with no wadapi.dll
#                beside it, and the practice library in Practice/
#   standin      the stand-in client (scripts/wine/chat_client_standin.c,
#                built for the same Windows)
#   card_env     VAR=VALUE... (or env's -u VAR) for each start of the card
# and may set settle and wait_limit as for wine-card-lib.sh.

standin_caption="Stand-in chat client"
locate_caption="Locate the chat link library, wadapi.dll"

# The folder the stand-in client runs from, holding the practice library.
client_dir=$work/client
# Windows' name of a Unix path, through the Z: drive Wine maps to /.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# start_standin_client: the stand-in client, from client_dir. Its output
# (Wine's, if it cannot start it) goes to standin_log. It is scaffolding,
# not the card: a start that shows no window within a quarter of
# wait_limit is ended and made again, up to three times, each told in the
# output with what was seen; then the check fails.
standin_log=$work/standin.log
start_standin_client() {
    mkdir -p "$client_dir"
    cp "$cardir/Practice/wadapi.dll" "$standin" "$client_dir/"
    local try limit=$((wait_limit / 4))
    for try in 1 2 3; do
        (cd "$client_dir" && exec $loader "./$(basename "$standin")" >"$standin_log" 2>&1) &
        standin_job=$!
        wait_limit=$limit wait_for_windows "$standin_caption" 1 at-least && return 0
        echo "   the stand-in chat client showed no window in $limit s (start $try of 3)"
        tell_standin_state
        kill -9 "$standin_job" 2>/dev/null || true
        wait "$standin_job" 2>/dev/null || true
    done
    fail "the stand-in chat client showed no window"
}

# tell_standin_state: whether the stand-in's program still runs, what Wine
# said of it, the captions on the screen and Wine's programs.
tell_standin_state() {
    local status=0
    if kill -0 "$standin_job" 2>/dev/null; then
        echo "     its program still runs"
    else
        wait "$standin_job" || status=$?
        echo "     its program ended with exit status $status"
    fi
    echo "     what it printed:"
    tail -20 "$standin_log" 2>/dev/null | sed 's/^/       /'
    echo "     the windows on the screen:"
    xwininfo -root -tree 2>&1 | grep -oE '"[^"]*": \(' | sort | uniq -c | head -20 | sed 's/^/       /'
    echo "     Wine's programs:"
    ps -eo pid,stat,etime,args | grep -iE 'wine|\.exe' | grep -v grep | head -20 | sed 's/^/       /'
}

stop_standin_client() {
    $loader taskkill /im "$(basename "$standin")" >/dev/null 2>&1 || fail "taskkill could not close the stand-in client"
    wait_for_exit "$standin_job" || true
    wait_for_windows "$standin_caption" 0 || fail "the stand-in chat client did not close"
}

# start_card_on_its_own: racecard.exe from cardir, with only its main
# window up (no question, no notice) once it has settled.
start_card_on_its_own() {
    start_card "$cardir" "${card_env[@]}"
    sleep "$settle"
    count_windows "$caption"
    [ "$count" -eq 1 ] || fail "$1: the card showed $count windows, not its window alone"
}

# green_around_get_runners [filled]: Get Runners clicked once; sets the
# caller's `before` and `after` to the per cent of the runner slots that
# show the window's pale green before and after it. With `filled`, `after`
# is looked at until the slots fill, up to wait_limit; without, once, for
# a click that must fill nothing.
green_around_get_runners() {
    local area slots
    area=$(client_area)
    # green_share (wine-card-lib.sh) crops from the window's inside here.
    # shellcheck disable=SC2034
    left=$(cut -d+ -f2 <<<"$area")
    # shellcheck disable=SC2034
    top=$(cut -d+ -f3 <<<"$area")
    slots=$(span_of Runner_1 Runner_20)
    before=$(green_share "$slots")
    click_on GetRunners
    if [ "${1:-}" = filled ]; then
        after=$(green_share_when_filled "$slots" "$before")
    else
        client_area >/dev/null
        after=$(green_share "$slots")
    fi
}

# get_runners_fills_slots WHEN: Get Runners clicked once leaves the runner
# slots mostly in the practice runners' colours rather than the window's
# pale green; the practice host at pace 0 lists its field in the first
# reply.
get_runners_fills_slots() {
    local before after
    green_around_get_runners filled
    ((after + 10 < before)) ||
        fail "$1: Get Runners filled no runner slots ($before % pale green before, $after % after)"
    echo "   $1: Get Runners read the practice chat ($before % pale green in the runner slots before, $after % after)"
}

# dialog_geometry [CAPTION]: WIDTHxHEIGHT+LEFT+TOP of the card's own dialog
# (the window under its caption that is not the card's) or of the window
# of CAPTION, waited for up to dialog_wait seconds (wait_limit unless set),
# since a dialog may follow another; empty when none came.
dialog_geometry() {
    local inside_w inside_h geometry deadline=$((SECONDS + ${dialog_wait:-$wait_limit}))
    read -r inside_w inside_h <<<"$facts_inside"
    while :; do
        geometry=$(xwininfo -root -tree 2>/dev/null | grep -F "\"${1:-$caption}\": (" |
            grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | grep -v "^${inside_w}x$inside_h+" | head -1 || true)
        if [ -n "$geometry" ] || [ "$SECONDS" -ge "$deadline" ]; then
            echo "$geometry"
            return 0
        fi
        sleep 0.5
    done
}

# click_into_dialog [CAPTION]: a click on a bare spot of a dialog, as a
# player clicks a window before typing into it: the card's own near its top
# left, where its icon is; or the window of CAPTION, near its bottom left,
# below the file dialog's places. Wine sends keys where the X server's focus
# is, and that stays wherever the last click went until a window takes it.
click_into_dialog() {
    local geometry h x y
    geometry=$(dialog_geometry "$@")
    [ -n "$geometry" ] || fail "no dialog ${1:-over the card} to click"
    IFS='x+' read -r _ h x y <<<"$geometry"
    if [ -n "${1:-}" ]; then
        click_at $((x + 12)) $((y + h - 12))
    else
        click_at $((x + 12)) $((y + 12))
    fi
}

# forget_remembered: no RaceCard.ini of the card's, so nothing is remembered.
forget_remembered() {
    forget_player_file RaceCard.ini "$cardir"
}

# remembered_library: the library RaceCard.ini names, empty if none.
remembered_library() {
    local file
    file=$(player_file RaceCard.ini "$cardir")
    [ -z "$file" ] || tr -d '\r' <"$file" | sed -n 's/^Library=//p'
}

# expect_remembered FILE: RaceCard.ini names FILE (a Unix path here, a
# Windows one with forward slashes there).
expect_remembered() {
    local want
    want=$(windows_path "$1")
    [ "$(remembered_library)" = "${want//\\//}" ] ||
        fail "RaceCard.ini remembers '$(remembered_library)', not ${want//\\//}"
    echo "   remembered: $(remembered_library)"
}

check_asked_beside_the_client() {
    echo "-- the chat client running, no wadapi.dll beside the card"
    [ ! -e "$cardir/wadapi.dll" ] || fail "the card's folder already holds a wadapi.dll"
    forget_remembered
    start_standin_client
    start_card "$cardir" "${card_env[@]}"
    wait_for_windows "$caption" 2 || fail "the card did not ask about the library beside the running client"
    # The question's default button is Yes.
    sleep "$settle"
    click_into_dialog
    xdotool key Return
    sleep "$settle"
    wait_for_windows "$caption" 1 || fail "after Yes the card still shows a question or a notice"
    echo "   the card asked about the library beside the client; Yes"
    get_runners_fills_slots "after Yes"
    close_card
    expect_remembered "$client_dir/wadapi.dll"
    stop_standin_client
}

check_remembered_without_asking() {
    echo "-- started again, the client closed: the library it remembered"
    start_card_on_its_own "started again"
    echo "   no question and no notice"
    get_runners_fills_slots "the remembered library"
    close_card
}

check_located_in_the_file_dialog() {
    echo "-- no client, nothing remembered: the notice's Locate button"
    [ ! -e "$cardir/wadapi.dll" ] || fail "the card's folder already holds a wadapi.dll"
    forget_remembered
    # A folder of its own, so that what is remembered is what was typed.
    local chosen=$work/chosen
    mkdir -p "$work/no-library-here" "$chosen"
    cp "$cardir/Practice/wadapi.dll" "$chosen/"
    start_card "$cardir" "${card_env[@]}"
    wait_for_windows "$caption" 2 || fail "no notice that the card cannot reach the chat"
    # The button's mnemonic, as a keyboard player presses it.
    sleep "$settle"
    click_into_dialog
    xdotool key alt+l
    wait_for_windows "$locate_caption" 1 || fail "Locate opened no file dialog"
    sleep "$settle"
    click_into_dialog "$locate_caption"
    echo "   Locate opened the file dialog"
    # Typed into the file name field as a player types a path: a folder
    # without the library only opens that folder.
    xdotool type --delay 100 "$(windows_path "$work/no-library-here")"
    xdotool key Return
    sleep $((2 * settle))
    count_windows "$locate_caption"
    [ "$count" -eq 1 ] || fail "a folder typed in the file dialog closed it"
    count_windows "$caption"
    [ "$count" -eq 1 ] || fail "a folder typed in the file dialog brought a notice"
    [ -z "$(remembered_library)" ] || fail "a folder typed in the file dialog was remembered"
    echo "   a folder without wadapi.dll typed: the dialog stays, nothing loaded"
    # Then the library's folder, and there its name. (Wine's dialog, given
    # a folder and a file at once, opens the folder and waits.)
    xdotool type --delay 100 "$(windows_path "$chosen")"
    xdotool key Return
    sleep $((2 * settle))
    count_windows "$locate_caption"
    [ "$count" -eq 1 ] || fail "the library's folder typed in the file dialog closed it"
    xdotool type --delay 100 wadapi.dll
    xdotool key Return
    wait_for_windows "$locate_caption" 0 || fail "the file dialog stayed after the library's name"
    sleep "$settle"
    count_windows "$caption"
    [ "$count" -eq 1 ] || fail "the card showed a notice after the library was located"
    echo "   its folder typed, then wadapi.dll: the dialog closed, no notice"
    get_runners_fills_slots "after Locate"
    close_card
    expect_remembered "$chosen/wadapi.dll"
}

# nothing_loaded WHEN: the card's question or notice answered by Escape (No
# to a question; a notice closes) until the card stands alone, then Get
# Runners clicked: with no library loaded it reads nothing, and the runner
# slots stay the window's pale green. RACECARD_WINE_SHOTS=DIR keeps the
# screen with the card's dialog, as shot_NAME.png.
nothing_loaded() {
    local try before after
    [ -z "${RACECARD_WINE_SHOTS:-}" ] || {
        import -window root "$RACECARD_WINE_SHOTS/shot_${2:-dialog}.png"
    }
    # A No to a question brings the notice a moment later: the card counts
    # as alone only when it still is after another moment.
    for try in 1 2 3 4; do
        count_windows "$caption"
        if [ "$count" -eq 1 ]; then
            sleep $((2 * settle))
            count_windows "$caption"
            [ "$count" -gt 1 ] || break
        fi
        sleep "$settle"
        # The window counted may be a dialog going away, with none after it.
        [ -n "$(dialog_wait=$((2 * settle)) dialog_geometry)" ] || continue
        click_into_dialog
        xdotool key Escape
        sleep $((2 * settle))
    done
    [ "$count" -eq 1 ] || fail "$1: the card's question or notice did not close on Escape"
    green_around_get_runners
    ((after + 2 >= before)) ||
        fail "$1: Get Runners read a chat although no library may be loaded ($before % pale green before, $after % after)"
    echo "   $1: nothing loaded (the runner slots $after % pale green after Get Runners)"
}

# start_card_from FOLDER: racecard.exe from the card's folder, started with
# FOLDER as its working folder, where it keeps RaceCard.ini.
start_card_from() {
    (cd "$1" && exec env "${card_env[@]}" $loader "$cardir/racecard.exe" >>"$card_output" 2>&1) &
    # close_card (wine-card-lib.sh) waits for this program.
    # shellcheck disable=SC2034
    card=$!
    wait_for_windows "$caption" 1 at-least || fail "racecard.exe showed no window"
    sleep $((2 * settle))
}

# check_changed_library_asked: the remembered library, one byte longer
# since it was remembered, is asked about at the next start, and nothing
# loads when the answer is No. The byte goes again afterwards.
check_changed_library_asked() {
    echo "-- the remembered library changed since it was remembered"
    [ -n "$(remembered_library)" ] || fail "nothing remembered to change"
    printf 'x' >>"$client_dir/wadapi.dll"
    start_card "$cardir" "${card_env[@]}"
    wait_for_windows "$caption" 2 || fail "the card did not ask about the remembered library that changed"
    nothing_loaded "the changed library, No" changed
    close_card
    truncate -s -1 "$client_dir/wadapi.dll"
}

# check_untrusted_starts: started from a folder that holds a wadapi.dll,
# with none beside the card, the card loads nothing and tells why in a
# notice: with no RaceCard.ini, and with RaceCard.ini naming the library by
# a drive and no folder ("Z:wadapi.dll"), then by its path without the drive.
check_untrusted_starts() {
    echo "-- started from a folder holding wadapi.dll, none beside the card"
    local from=$work/started-from ini name
    forget_remembered
    mkdir -p "$from"
    cp "$cardir/Practice/wadapi.dll" "$from/"
    for ini in "" "Z:wadapi.dll" "$from/wadapi.dll"; do
        rm -f "$from/RaceCard.ini"
        name=${ini:-no RaceCard.ini}
        [ -z "$ini" ] || {
            printf '[Link]\r\nLibrary=%s\r\n' "$ini" >"$from/RaceCard.ini"
            name="RaceCard.ini naming $ini"
        }
        start_card_from "$from"
        wait_for_windows "$caption" 2 || fail "$name: the card told nothing"
        nothing_loaded "$name" "untrusted_$(tr -c 'A-Za-z0-9' _ <<<"${ini:-none}")"
        close_card
    done
}
