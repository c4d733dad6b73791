#!/usr/bin/env bash
# Starts the standalone app from the build tree on a virtual display and drives it as a
# user would with xdotool: play, stop, a new tempo, each toolbar popup and the main
# menu, in the light and the dark theme. Screenshots (1280 x 860) go to
# <build>/tests/output/session/; look at them. Fails when the app does not start,
# quits on the way, or its window is not 1280 x 860 and opaque (black corners).
# Usage: tests/session/standalone_session.sh [build folder]   (needs xvfb-run, xdotool, ImageMagick)
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${1:-${OSTINEL_BUILD_DIR:-$source_dir/build}}"
app="$build_dir/Ostinel_artefacts/Release/Standalone/Ostinel"
out="$build_dir/tests/output/session"

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1400x1000x24" "$0" "$build_dir"
fi

[[ -x "$app" ]] || { echo "no standalone app at $app" >&2; exit 1; }
mkdir -p "$out"

# Never the real home: the app's settings and library live in a folder of their own.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Ostinel"
# The tour and the pattern intro were seen: the session drives the window itself.
printf 1 > "$XDG_DATA_HOME/Ostinel/.tour"
printf 1 > "$XDG_DATA_HOME/Ostinel/.patternintro"

pid=""
window=""
border=0

fail() {
    echo "session: $*" >&2
    [[ -n "$pid" ]] && kill "$pid" 2> /dev/null || true
    exit 1
}

alive() {
    kill -0 "$pid" 2> /dev/null || fail "the app quit during: $1"
}

shot() {
    local name="$1"
    sleep 0.6
    alive "$name"
    import -window "$window" "$out/$name-frame.png"
    # The window is the editor inside the frame of its resizable border.
    local size corner
    size="$(identify -format '%wx%h' "$out/$name-frame.png")"
    [[ "$size" == "$((1280 + 2 * border))x$((860 + 2 * border))" ]] || fail "the window is $size"
    convert "$out/$name-frame.png" -crop "1280x860+$border+$border" +repage "$out/$name.png"
    rm "$out/$name-frame.png"
    size="$(identify -format '%wx%h' "$out/$name.png")"
    [[ "$size" == "1280x860" ]] || fail "$name.png is $size, not 1280x860"
    for point in "0,0" "1279,0" "0,859" "1279,859"; do
        corner="$(convert "$out/$name.png" -format "%[fx:int(255*(r+g+b)/3)]" -crop "1x1+${point%,*}+${point#*,}" info:)"
        (( corner > 20 )) || fail "$name.png: the corner at $point is black"
    done
    echo "session: $name.png"
}

# Clicks a point of the editor (its own coordinates).
click() {
    xdotool mousemove --window "$window" "$(($1 + border))" "$(($2 + border))" click 1
    sleep 0.4
}

# Keys go to the focused window, as typed keys do (JUCE ignores synthetic sent events).
key() {
    xdotool key "$@"
    sleep 0.3
}

session() {
    local theme="$1" dark="$2"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="darkMode" val="%s"/>\n  <VALUE name="interfaceTourShown" val="1"/>\n  <VALUE name="patternIntroShown" val="1"/>\n</PROPERTIES>\n' \
        "$dark" > "$XDG_CONFIG_HOME/Ostinel.settings"

    "$app" > "$out/app-$theme.log" 2>&1 &
    pid=$!

    window=""
    for _ in $(seq 1 100); do
        alive "start-up"
        window="$(xdotool search --onlyvisible --name '^Ostinel$' 2> /dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        sleep 0.2
    done
    [[ -n "$window" ]] || fail "no window named Ostinel"
    xdotool windowmove "$window" 0 0
    xdotool windowfocus --sync "$window" || true
    sleep 1.5
    local width
    width="$(xdotool getwindowgeometry "$window" | sed -nE 's/.*Geometry: ([0-9]+)x.*/\1/p')"
    border=$(( (width - 1280) / 2 ))
    (( border >= 0 && border <= 16 )) || fail "a window $width pixels wide"

    shot "$theme-start"

    click 965 26; shot "$theme-playing"
    click 965 26; shot "$theme-stopped"

    # A new tempo typed into the BPM chip.
    click 590 26; key ctrl+a; xdotool type --delay 80 128; key Return
    shot "$theme-tempo-128"

    click 390 26; shot "$theme-key-popup"; key Escape
    click 640 26; shot "$theme-meter-menu"; key Escape
    click 1030 26; shot "$theme-volume-popup"; key Escape
    click 1135 26; shot "$theme-output-menu"; key Escape
    click 1243 26; shot "$theme-main-menu"; key Escape
    shot "$theme-end"

    kill "$pid"
    wait "$pid" 2> /dev/null || true
    pid=""
}

session light 0
session dark 1
echo "session: both themes driven, screenshots in $out"
