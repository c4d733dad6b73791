#!/usr/bin/env bash
# The standalone app's window at the sizes people use, driven with xdotool on a virtual
# display: fresh settings in both themes at 640 x 430, 900 x 600, 1366 x 728 and
# 1920 x 1080 (screenshots window-<size>-<theme>.png); then the divider under "Your
# progression" dragged up in a 900 x 600 window, where it cannot go, and down in a
# 1280 x 800 one, where it can, each followed by a return to 1280 x 860, a close and a
# new start. Checks the layout keys the close wrote and that the window after the new
# start shows the split it had. Screenshots in <build>/tests/output/layout-session/;
# look at them.
# Usage: tests/session/layout_session.sh [build folder]   (needs xvfb-run, xdotool, ImageMagick, python3)
set -euo pipefail

# 1920 x 1080 needs a larger screen than the sessions' usual one.
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 2000x1200x24 -noreset" "$0" "$@"
fi

source "$(dirname "${BASH_SOURCE[0]}")/session_support.sh"
session_begin layout-session "$@"

# resize_to <width> <height>: the editor that size, the window's frame around it.
resize_to() {
    xdotool windowsize "$window" "$(($1 + 2 * border))" "$(($2 + 2 * border))"
    local _ geometry
    for _ in $(seq 1 25); do
        geometry="$(window_geometry)"
        [[ "$geometry" == *"Geometry: $(($1 + 2 * border))x$(($2 + 2 * border))" ]] && break
        sleep 0.2
    done
    [[ "$geometry" == *"Geometry: $(($1 + 2 * border))x$(($2 + 2 * border))" ]] \
        || fail "the window does not take the size $1 x $2"
    sleep 0.8
}

# shot_at <name> <width> <height>: the editor's pixels at that size, the pointer parked
# on an empty part of the sidebar.
shot_at() {
    point_at 100 400
    sleep 0.6
    alive "$1"
    capture "$out/$1.png" "$2" "$3"
    echo "session: $1.png"
}

# setting <key>: a value of the settings file.
setting() {
    python3 - "$settings_file" "$1" << 'EOF'
import sys
import xml.etree.ElementTree as tree
for value in tree.parse (sys.argv[1]).getroot().iter ("VALUE"):
    if value.get ("name") == sys.argv[2]:
        print (value.get ("val"))
EOF
}

expect_setting() {
    local value
    value="$(setting "$1")"
    [[ "$value" == "$2" ]] || fail "$1 is '$value' after $3, not $2"
}

column="1072x808+208+52"   # the panels right of the sidebar at 1280 x 860

# The four sizes, fresh settings, both themes.
for theme in light dark; do
    write_settings "$([[ $theme == dark ]] && echo 1 || echo 0)"
    start_app "sizes-$theme"
    for size in 640x430 900x600 1366x728 1920x1080; do
        resize_to "${size%x*}" "${size#*x}"
        shot_at "window-$size-$theme" "${size%x*}" "${size#*x}"
    done
    kill_app
done

# A drag the 900 x 600 window cannot show: nothing changes, now or after a new start.
write_settings 0
start_app cannot-show
point_at 100 400; shot fresh-1280x860
resize_to 900 600
shot_at before-drag-900x600 900 600
drag 400 235 400 145
shot_at after-drag-up-900x600 900 600
differing="$(pixels_differing before-drag-900x600 after-drag-up-900x600 "692x548+208+52")"
(( differing < 50 )) || fail "a drag up from the progression's least height moved the panels ($differing pixels)"
resize_to 1280 860
point_at 100 400; shot back-1280x860
differing="$(pixels_differing fresh-1280x860 back-1280x860 "$column")"
(( differing < 50 )) || fail "back at 1280 x 860 the panels differ from the fresh ones in $differing pixels"
close_app
expect_setting uiStandalone_progressionHeight 180 "a drag up at 900 x 600"
expect_setting uiStandalone_pickerHeight 266 "a drag up at 900 x 600"
expect_setting uiStandalone_logicalHeight 860 "a drag up at 900 x 600"

start_app cannot-show-again
point_at 100 400; shot restarted-1280x860
differing="$(pixels_differing fresh-1280x860 restarted-1280x860 "$column")"
(( differing < 50 )) || fail "after a new start the panels differ from the fresh ones in $differing pixels"

# A drag the 1280 x 800 window shows: kept as the user's share of the room.
resize_to 1280 800
drag 400 235 400 255
shot_at dragged-down-1280x800 1280 800
resize_to 1280 860
point_at 100 400; shot dragged-back-1280x860
close_app
expect_setting uiStandalone_progressionHeight 243 "a drag down by 20 at 1280 x 800"
expect_setting uiStandalone_logicalHeight 860 "a drag down by 20 at 1280 x 800"

start_app shows-again
point_at 100 400; shot dragged-restarted-1280x860
differing="$(pixels_differing dragged-back-1280x860 dragged-restarted-1280x860 "$column")"
(( differing < 50 )) || fail "after a new start the dragged split differs in $differing pixels"
resize_to 1280 800
shot_at dragged-restarted-1280x800 1280 800
differing="$(pixels_differing dragged-down-1280x800 dragged-restarted-1280x800 "1072x748+208+52")"
(( differing < 50 )) || fail "after a new start the split at 1280 x 800 differs in $differing pixels"
kill_app

echo "session: the window at four sizes in both themes and the divider's two drags, screenshots in $out"
