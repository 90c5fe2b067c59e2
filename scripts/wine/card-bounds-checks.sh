# shellcheck shell=bash
# The script that sources this, after wine-card-lib.sh and
# link-library-checks.sh, sets cardir, card_env, work and the rest they read.
# shellcheck disable=SC2154

# What the package's card takes from around it, and how it ends, played from
# outside under Wine: sourced by scripts/wine/wine-card-checks.sh.
#   - with Qt's import library and plugins planted in the folder above the
#     card's, the card, and the practice launcher's card, load no DLL from
#     outside the card's own folder;
#   - started from a folder whose RaceCard.ini names a library elsewhere,
#     with that file's true size, date and SHA-256, the card loads nothing
#     without a question;
#   - a second start, from the card's folder or another, leaves one card
#     running;
#   - at the end of a Windows session (WM_QUERYENDSESSION, WM_ENDSESSION,
#     then the program ended as Windows ends it) during a send, the card has
#     closed the link in order, written DazaRovu.ini and recorded the bets
#     as they stood.
#
# The caller sets, besides what link-library-checks.sh wants:
#   session_helper  end_session.exe (scripts/wine/end_session.c)
#   recording_link  a wadapi.dll that writes down the calls it gets
#                   (scripts/wine/recording_link.c)

# loaded_dlls LOG: every DLL that Wine's +loaddll channel says was loaded,
# a Windows path a line, as Windows names it.
loaded_dlls() {
    tr -d '\r' <"$1" | grep -o 'Loaded L"[^"]*"' | sed 's/^Loaded L"//; s/"$//; s/\\\\/\\/g' | sort -u
}

# only_from_the_card LOG PARENT CARD WHO: of what LOG says was loaded,
# nothing lies in PARENT outside CARD, and CARD's own platform plugin is
# among it; says which platform plugin that was.
only_from_the_card() {
    local loaded parent own outside plugin
    loaded=$(loaded_dlls "$1")
    [ -n "$loaded" ] || fail "$4: Wine named no DLL loaded (WINEDEBUG=+loaddll)"
    parent=$(windows_path "$2")
    own=$(windows_path "$3")
    outside=$(grep -iF "$parent\\" <<<"$loaded" | grep -viF "$own\\" || true)
    plugin=$(grep -i '\\platforms\\qwindows\.dll$' <<<"$loaded" || true)
    echo "   $4: platform plugin loaded: ${plugin:-none}"
    [ -z "$outside" ] || fail "$4 loaded from outside the card's folder: $(paste -sd' ' <<<"$outside")"
    grep -qixF "$own\\platforms\\qwindows.dll" <<<"$plugin" || fail "$4 did not load its own platforms\\qwindows.dll"
    echo "   $4: nothing loaded from outside the card's folder ($(wc -l <<<"$loaded") DLLs)"
}

# check_planted_prefix: the zip unpacked as PARENT/card, with an empty
# import library of Qt Core in PARENT/lib (which makes a relocatable Qt
# take PARENT as its prefix) and copies of the card's platform plugin and
# styles in PARENT/plugins. The card's own plugins stay, so that a card that
# takes the planted ones still starts and shows which it took.
check_planted_prefix() {
    echo "-- Qt's import library and plugins planted above the card's folder"
    local parent=$work/planted own log
    own=$parent/card
    log=$work/planted-loads.log
    mkdir -p "$parent/lib" "$parent/plugins"
    cp -r "$cardir" "$own"
    cp "$cardir/Practice/wadapi.dll" "$own/"
    : >"$parent/lib/libQt5Core.a"
    : >"$parent/lib/libQt6Core.a"
    cp -r "$own/platforms" "$own/styles" "$parent/plugins/"
    card_output=$log start_card "$own" "${card_env[@]}" WINEDEBUG=+loaddll
    close_card
    only_from_the_card "$log" "$parent" "$own" "racecard.exe"

    # The practice launcher starts the same racecard.exe.
    log=$work/planted-practice-loads.log
    (cd "$own" && exec env "${card_env[@]}" WINEDEBUG=+loaddll $loader ./Practice.exe >"$log" 2>&1) &
    card=$!
    wait_for_windows "$caption" 1 at-least || fail "Practice.exe started no card above the planted prefix"
    close_card
    only_from_the_card "$log" "$parent" "$own" "Practice.exe's card"
}

# check_settings_from_the_start_folder: started from a folder whose
# RaceCard.ini names the practice library in a third folder, with its true
# size, date and SHA-256 as the card writes them, and with no library
# remembered by the card itself, the card asks or tells before anything
# loads, and after Escape nothing is loaded.
check_settings_from_the_start_folder() {
    echo "-- started from a folder whose RaceCard.ini names a library elsewhere, with its identity"
    local from=$work/start-folder elsewhere=$work/elsewhere library
    library=$elsewhere/wadapi.dll
    mkdir -p "$from" "$elsewhere"
    cp "$cardir/Practice/wadapi.dll" "$library"
    # A whole second, so that its time in milliseconds is exact.
    touch -d @1700000000 "$library"
    forget_remembered
    printf '[Link]\r\nLibrary=%s\r\nSize=%s\r\nModified=1700000000000\r\nSHA256=%s\r\n' \
        "$(windows_path "$library" | tr '\\' /)" "$(stat -c %s "$library")" "$(sha256sum "$library" | cut -c1-64)" \
        >"$from/RaceCard.ini"
    start_card_from "$from"
    # A question or a notice comes within moments of the window.
    if ! wait_limit=$((wait_limit / 4)) wait_for_windows "$caption" 2; then
        local before after
        green_around_get_runners filled
        fail "started from a folder whose RaceCard.ini names a library, the card asked nothing and told nothing" \
            "(the runner slots $before % pale green before Get Runners, $after % after)"
    fi
    echo "   the card asked or told before loading"
    nothing_loaded "RaceCard.ini of the start folder" start_folder
    close_card
    forget_remembered
}

# card_with_recording_link DIR: a copy of the package's card in DIR with the
# recording library beside racecard.exe, where the card takes it unasked.
card_with_recording_link() {
    [ -d "$1" ] && return 0
    cp -r "$cardir" "$1"
    cp "$recording_link" "$1/wadapi.dll"
}

# check_second_start: with one card running, racecard.exe started again,
# from the card's folder and from another, ends, and the first card's
# window stays the only one.
check_second_start() {
    echo "-- a second start"
    local dir=$work/recorded from first second status deadline
    card_with_recording_link "$dir"
    mkdir -p "$work/another-folder"
    start_card "$dir" "${card_env[@]}"
    first=$card
    count_windows "$caption"
    [ "$count" -eq 1 ] || fail "the card with the recording library showed $count windows, not its window alone"
    for from in "$dir" "$work/another-folder"; do
        (cd "$from" && exec env "${card_env[@]}" $loader "$dir/racecard.exe" >>"$card_output" 2>&1) &
        second=$!
        # It ends, or a second card shows: whichever comes first.
        deadline=$((SECONDS + wait_limit))
        while ps -o stat= -p "$second" 2>/dev/null | grep -qv '^Z'; do
            count_windows "$caption"
            [ "$count" -lt 2 ] || fail "started again from $from, a second card showed: $count windows"
            [ "$SECONDS" -lt "$deadline" ] || fail "started again from $from, racecard.exe ran on for $wait_limit s"
            sleep 0.5
        done
        status=0
        wait "$second" || status=$?
        count_windows "$caption"
        [ "$count" -eq 1 ] || fail "after a second start from $from, $count card windows, not one"
        kill -0 "$first" 2>/dev/null || fail "a second start from $from ended the first card"
        echo "   started again from $from: that start ended (exit status $status), one card window"
    done
    card=$first
    close_card
}

# check_end_of_session: the card on the practice chat through the recording
# library, an each-way bet being sent (the practice host answers "busy" for
# a long while), ended as Windows ends a session: before the program was
# ended the link was closed in order (DapiUnregister, then KillDDE, last),
# DazaRovu.ini written, and both bets recorded once as they stood.
check_end_of_session() {
    echo "-- the end of a Windows session, a bet being sent"
    local dir=$work/recorded calls=$work/recorded-calls.log said deadline began status=0
    card_with_recording_link "$dir"
    rm -f "$calls" "$dir/DazaRovu.ini"
    forget_player_file RaceCardBets.txt "$dir"
    start_card "$dir" "${card_env[@]}" WADAPI_BUSY=1000 \
        "RECORDING_LINK_TO=$(windows_path "$cardir/Practice/wadapi.dll")" "RECORDING_LINK_LOG=$(windows_path "$calls")"
    get_runners_fills_slots "through the recording library"
    type_each_way_bet 100
    click_on SendBet
    # The bet is being sent once the host has said "busy" to it, and the
    # card shows how far it has got.
    deadline=$((SECONDS + wait_limit))
    until [ "$(grep -c '^DapiCommunicate' "$calls")" -ge 2 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the card sent no bet through the recording library"
        sleep 0.5
    done
    wait_for_windows "$caption" 2 || fail "the card showed no progress of the bet it sends"
    echo "   a bet being sent: $(grep -c '^DapiCommunicate' "$calls") tries so far"
    began=$SECONDS
    said=$($loader "$session_helper" "$caption" 2>&1 | tr -d '\r') || status=$?
    sed 's/^/   /' <<<"$said"
    echo "   ($((SECONDS - began)) s; the link's last calls: $(tr -d '\r' <"$calls" | uniq -c | tail -3 | paste -sd' ' | tr -s ' '))"
    [ "$status" -eq 0 ] || fail "the session did not end as Windows ends it (exit status $status)"
    wait_for_windows "$caption" 0 || fail "the card's window stayed after the session ended"
    { wait_for_exit "$card" || true; } 2>/dev/null # ended by the helper, as Windows ends it
    [ "$(tr -d '\r' <"$calls" | grep -E '^(DapiUnregister|KillDDE)$' | paste -sd' ')" = "DapiUnregister KillDDE" ] &&
        [ "$(tr -d '\r' <"$calls" | tail -1)" = KillDDE ] ||
        fail "at the end of the session the link was not closed in order (DapiUnregister, then KillDDE, last)"
    [ -f "$dir/DazaRovu.ini" ] || fail "at the end of the session DazaRovu.ini was not written"
    head -1 "$dir/DazaRovu.ini" | grep -q 'Corvenna Race Card Program' || fail "DazaRovu.ini has no header"
    echo "   DazaRovu.ini written: $(tr -d '\r' <"$dir/DazaRovu.ini" | paste -sd' ')"
    # Both bets recorded once, as they stood: the host took neither.
    local record bet
    record=$(player_file RaceCardBets.txt "$dir")
    [ -n "$record" ] || fail "at the end of the session the bets being sent were not recorded"
    tr -d '\r' <"$record" | sed 's/^/   recorded: /'
    for bet in "Bet 12 on 3 Place" "Bet 12 on 3 Win"; do
        [ "$(tr -d '\r' <"$record" | grep -cF $'\t'"$bet"$'\t')" -eq 1 ] ||
            fail "at the end of the session '$bet' is not recorded once"
        ! tr -d '\r' <"$record" | grep -qF $'\t'"$bet"$'\tsent' ||
            fail "at the end of the session '$bet' is recorded as sent, which the host never took"
    done
}
