#!/usr/bin/env bash
# The standalone app ended from outside, on a virtual display, driven with xdotool: a
# chord added and the app killed with SIGKILL once the open work was written (a few
# seconds after the edit), then a chord added before each of SIGTERM (a desktop's log-out
# or shutdown), SIGHUP and SIGINT, each of which must end the app as Quit does: status 0,
# the work saved. After every end the app starts again and shows the same cards. Checks
# the settings file's saved processor state and the screenshots in
# <build>/tests/output/quit-session/; look at them.
# Usage: tests/session/quit_session.sh [build folder]   (needs xvfb-run, xdotool, ImageMagick, python3)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session_support.sh"
session_begin quit-session "$@"

strip="1040x115+225+125"         # the progression's row of cards

session_chords() {
    python3 "$session_dir/saved_chords.py" session "$settings_file" 2> /dev/null | paste -sd ' ' - || true
}

# add_chord <root x> <quality x> <shot>: a chord from the picker (a root key, a quality,
# "Add to progression").
add_chord() {
    click "$1" 690; click "$2" 747; click 1155 634
    shot "$3"
}

# wait_for_session <chords> <seconds>: until the settings file holds the open work with
# these chords.
wait_for_session() {
    local _
    for _ in $(seq 1 $(( $2 * 5 ))); do
        [[ "$(session_chords)" == "$1" ]] && return 0
        sleep 0.2
    done
    fail "after $2 s the session saved is \"$(session_chords)\", not \"$1\""
}

# end_with <signal>: the signal to the app, which must quit within 10 s with status 0.
end_with() {
    kill -s "$1" "$pid"
    local _
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2> /dev/null && fail "the app did not quit within 10 s of SIG$1"
    local status=0
    wait "$pid" || status=$?
    pid=""
    (( status == 0 )) || fail "SIG$1 ended the app with status $status, not as Quit does"
}

# restart <shot> <shot before the end>: the app again, showing the cards it showed.
restart() {
    start_app "$1"
    shot "$1"
    local differing
    differing="$(pixels_differing "$2" "$1" "$strip")"
    (( differing < 50 )) || fail "$1.png: the cards differ from $2.png in $differing pixels"
}

write_settings 0
start_app first
shot quit-start

# D minor, then SIGKILL once the work is on disk: nothing to do at the end, so the few
# seconds after the edit are all that could be lost.
add_chord 445 380 quit-dm
wait_for_session "C Am Dm" 10
kill -s KILL "$pid"
wait "$pid" 2> /dev/null || true
pid=""
restart quit-after-kill quit-dm

# A chord, then the signal at once: the signal itself saves it.
expected="C Am Dm"
for case in "TERM 610 quit-em" "HUP 708 quit-f" "INT 873 quit-g"; do
    read -r signal root name <<< "$case"
    add_chord "$root" "$( [[ "$signal" == TERM ]] && echo 380 || echo 280 )" "$name"
    case "$signal" in
        TERM) expected+=" Em" ;;
        HUP) expected+=" F" ;;
        INT) expected+=" G" ;;
    esac
    end_with "$signal"
    [[ "$(session_chords)" == "$expected" ]] || fail "after SIG$signal the session saved is \"$(session_chords)\", not \"$expected\""
    restart "$name-restarted" "$name"
done

close_app
[[ "$(session_chords)" == "$expected" ]] || fail "at the end the session saved is \"$(session_chords)\", not \"$expected\""
echo "session: the work survived SIGKILL, SIGTERM, SIGHUP and SIGINT; screenshots in $out"
