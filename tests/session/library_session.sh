#!/usr/bin/env bash
# A whole session with the standalone app on a virtual display, driven with xdotool: four
# chords built from the chord picker and the suggestions (a click and a drag), played,
# saved to the library through the save dialog, the window closed, the app started
# again, the progression cleared and loaded back from the sidebar. Checks the saved
# state (the settings file's processor state and the library file), the exit status
# and the screenshots in <build>/tests/output/library-session/; look at them.
# Usage: tests/session/library_session.sh [build folder]   (needs xvfb-run, xdotool, ImageMagick, python3)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session_support.sh"
session_begin library-session "$@"

saved_name="Session Four"
# Picker chords first and last; between them the suggestions shown at the clicked points
# after Dm and Gm in the key the app detects (D minor).
expected="Dm Gm C7 Fmaj7"
strip="660x115+220+110"          # the progression's row of cards
play_button="84x32+923+10"
save_button="96x30+748+514"      # in the save dialog

chords_in() {
    python3 "$session_dir/saved_chords.py" "$@" | paste -sd ' ' -
}

# The four chords are drawn as after they were built: the strip matches that screenshot.
expect_four_cards() {
    local differing
    differing="$(pixels_differing lib-four "$1" "$strip")"
    (( differing < 50 )) || fail "$1.png: the progression's cards differ from lib-four.png in $differing pixels"
}

# clear_progression <shot> <shot before>: a click on "New progression", confirmed in the
# dialog that asks to replace the chords; the cards are gone.
clear_progression() {
    click 100 83
    shot "$1-replace-dialog"
    click 683 506
    shot "$1"
    local differing
    differing="$(pixels_differing "$2" "$1" "$strip")"
    (( differing > 500 )) || fail "$1.png: the progression still shows its cards"
}

write_settings 0
start_app first
shot lib-start
clear_progression lib-empty lib-start

# From the picker: root D, quality min, "Add to progression".
click 445 690; click 380 747; click 1155 634
shot lib-picker-dm
# From the suggestions: a click on Gm's name (its add zone), then C7 dragged onto the strip.
click 292 479
shot lib-suggestion-gm
drag 402 479 547 175
shot lib-dragged-c7
# From the picker again: F maj7.
click 708 690; click 583 747; click 1155 634
shot lib-four

click 965 26; shot lib-playing
click 965 26; shot lib-stopped
(( $(pixels_differing lib-four lib-playing "$play_button") > 100 )) || fail "Play did not turn into Playing"
(( $(pixels_differing lib-four lib-stopped "$play_button") < 20 )) || fail "Stop did not turn Playing back into Play"
expect_four_cards lib-stopped

# The save button, a name typed, the folder chosen from the field's menu, Save.
click 1245 80
xdotool type --delay 40 "$saved_name"
click 832 431
shot lib-save-folder-menu
click 600 462
shot lib-save-dialog
# With a folder as well as a name, Save is drawn enabled at once, not only under the mouse.
(( $(pixels_differing lib-save-folder-menu lib-save-dialog "$save_button") > 500 )) || fail "Save still looks disabled"
click 795 529
shot lib-saved
for _ in $(seq 1 25); do
    [[ -f "$library_file" ]] && grep -q "name=\"$saved_name\"" "$library_file" && break
    sleep 0.2
done
got="$(chords_in library "$library_file" "$saved_name")"
[[ "$got" == "$expected" ]] || fail "the library holds \"$saved_name\" as \"$got\", not \"$expected\""

close_app
got="$(chords_in session "$settings_file")"
[[ "$got" == "$expected" ]] || fail "the session was saved as \"$got\", not \"$expected\""

start_app second
shot lib-restarted
expect_four_cards lib-restarted

clear_progression lib-cleared lib-restarted
got="$(chords_in library "$library_file" "$saved_name")"
[[ "$got" == "$expected" ]] || fail "clearing the session changed the library's \"$saved_name\" to \"$got\""

# Its row in the sidebar, under the Default folder after the three progressions there.
click 75 333
shot lib-loaded
expect_four_cards lib-loaded

close_app
got="$(chords_in session "$settings_file")"
[[ "$got" == "$expected" ]] || fail "after loading \"$saved_name\" the session was saved as \"$got\", not \"$expected\""
echo "session: four chords built, played, saved, loaded after a restart; screenshots in $out"
