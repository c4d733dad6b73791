# Shared by the session scripts (sourced, not run): a home of its own, the standalone app
# started and its window found, clicks and keys at the editor's own coordinates,
# screenshots checked for size and opaque corners, and a clean quit by closing the window.
# The sourcing script sets set -euo pipefail and calls session_begin "$@" first.
# Needs xvfb-run, xdotool, ImageMagick and python3.

session_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# session_begin <script name> [build folder]: reruns the calling script on a virtual
# display when there is none, then sets app, out and a temporary HOME.
session_begin() {
    local name="$1"
    shift
    local source_dir
    source_dir="$(cd "$session_dir/../.." && pwd)"
    build_dir="${1:-${OSTINEL_BUILD_DIR:-$source_dir/build}}"
    app="$build_dir/Ostinel_artefacts/Release/Standalone/Ostinel"
    out="$build_dir/tests/output/$name"

    if [[ -z "${DISPLAY:-}" ]]; then
        # No reset when the app quits, so the window-manager atoms interned below last.
        exec xvfb-run -a -s "-screen 0 1400x1000x24 -noreset" "$0" "$build_dir"
    fi

    [[ -x "$app" ]] || { echo "no standalone app at $app" >&2; exit 1; }
    mkdir -p "$out"

    # Never the real home: the app's settings and library live in a folder of their own.
    home="$(mktemp -d)"
    trap 'rm -rf "$home"' EXIT
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Ostinel"
    settings_file="$XDG_CONFIG_HOME/Ostinel.settings"
    library_file="$XDG_DATA_HOME/Ostinel/saved_progressions.xml"
    # A sound output that discards what it is given, so Play plays on a machine without a
    # sound card (the app offers it as "Default ALSA Output").
    printf 'pcm.!default {\n    type null\n}\n' > "$home/.asoundrc"
    # The tour and the pattern intro were seen: the session drives the window itself.
    printf 1 > "$XDG_DATA_HOME/Ostinel/.tour"
    printf 1 > "$XDG_DATA_HOME/Ostinel/.patternintro"

    # JUCE offers a window the close protocol only when its atoms exist; a bare X server
    # without a window manager has none yet.
    python3 "$session_dir/x11_window.py" intern

    pid=""
    window=""
    border=0
}

fail() {
    echo "session: $*" >&2
    # Gone before the home is removed, so it writes no file into the folder on its way.
    if [[ -n "$pid" ]]; then
        kill -s KILL "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    fi
    exit 1
}

alive() {
    kill -0 "$pid" 2> /dev/null || fail "the app quit during: $1"
}

# write_settings <dark 0|1>: the settings a user has after the tour, in one theme; today's
# update check counts as done, so a session never asks the maker's server.
write_settings() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="darkMode" val="%s"/>\n  <VALUE name="interfaceTourShown" val="1"/>\n  <VALUE name="patternIntroShown" val="1"/>\n  <VALUE name="updateCheckLastDay" val="%s"/>\n</PROPERTIES>\n' \
        "$1" "$(date +%Y%m%d)" > "$settings_file"
}

# The window's place and size as xdotool prints them ("Position: X,Y" and "Geometry: WxH"),
# read whole: xdotool writes line by line, and a reader that stops at its line (grep -q)
# can end it with SIGPIPE before the last one.
window_geometry() {
    xdotool getwindowgeometry "$window" 2> /dev/null || true
}

# start_app <log name>: starts the app, waits for its window and moves it to the corner.
start_app() {
    "$app" > "$out/app-$1.log" 2>&1 &
    pid=$!

    # The app's window shown, found by its process (xdotool's search ends with an error
    # when a window it lists is gone before it asks for its name, and the app drops
    # windows while it starts).
    window=""
    local _
    for _ in $(seq 1 100); do
        alive "start-up"
        window="$(python3 "$session_dir/x11_window.py" find "$pid" Ostinel || true)"
        [[ -n "$window" ]] && break
        sleep 0.2
    done
    [[ -n "$window" ]] || fail "no window named Ostinel"
    # Screenshots are taken of the screen's corner, so the window goes there.
    xdotool windowmove "$window" 0 0
    local geometry
    for _ in $(seq 1 25); do
        geometry="$(window_geometry)"
        [[ "$geometry" == *"Position: 0,0 "* ]] && break
        sleep 0.2
    done
    [[ "$geometry" == *"Position: 0,0 "* ]] || fail "the window does not move to the corner"
    xdotool windowfocus --sync "$window" 2> /dev/null || true
    # The editor is built after the window maps; give it its first paint.
    sleep 1.5
    local width
    width="$(window_geometry | sed -nE 's/.*Geometry: ([0-9]+)x.*/\1/p')"
    border=$(( (width - 1280) / 2 ))
    (( border >= 0 && border <= 16 )) || fail "a window $width pixels wide"
    # On a slow machine the first paint comes later: wait (bounded) for the editor's
    # bottom-right corner to be drawn.
    local corner
    for _ in $(seq 1 40); do
        corner="$(import -window root -crop "1x1+$((1279 + border))+$((859 + border))" +repage \
                  -format "%[fx:int(255*(r+g+b)/3)]" info: 2> /dev/null || echo 0)"
        (( corner > 20 )) && break
        sleep 0.25
    done
}

# capture <file> <width> <height>: that much of the editor, with the menus that open in
# windows of their own over it. The window lies at the screen's corner, the editor inside
# the frame of its resizable border. A slow machine may still be painting: the picture is
# taken again until two in a row agree (bounded, as a playing progression's playhead
# never rests).
capture() {
    import -window root -crop "$2x$3+$border+$border" +repage "$1"
    local _ changed
    for _ in $(seq 1 8); do
        sleep 0.25
        import -window root -crop "$2x$3+$border+$border" +repage "$home/shot-again.png"
        changed="$(compare -metric AE "$1" "$home/shot-again.png" null: 2>&1 || true)"
        mv "$home/shot-again.png" "$1"
        if [[ "$changed" == "0" ]]; then
            break
        fi
    done
}

# shot <name>: the editor's 1280 x 860 pixels to <out>/<name>.png.
shot() {
    local name="$1"
    sleep 0.6
    alive "$name"
    local size corner
    size="$(window_geometry | sed -nE 's/.*Geometry: ([0-9]+x[0-9]+).*/\1/p')"
    [[ "$size" == "$((1280 + 2 * border))x$((860 + 2 * border))" ]] || fail "the window is $size"
    capture "$out/$name.png" 1280 860
    size="$(identify -format '%wx%h' "$out/$name.png")"
    [[ "$size" == "1280x860" ]] || fail "$name.png is $size, not 1280x860"
    for point in "0,0" "1279,0" "0,859" "1279,859"; do
        corner="$(convert "$out/$name.png" -format "%[fx:int(255*(r+g+b)/3)]" -crop "1x1+${point%,*}+${point#*,}" info:)"
        (( corner > 20 )) || fail "$name.png: the corner at $point is black"
    done
    echo "session: $name.png"
}

# Moves the mouse to a point of the editor (its own coordinates).
point_at() {
    xdotool mousemove --window "$window" "$(($1 + border))" "$(($2 + border))"
}

# Clicks a point of the editor.
click() {
    point_at "$1" "$2"
    xdotool click 1
    sleep 0.4
}

# drag <x1> <y1> <x2> <y2>: presses at one point of the editor and lets go at another,
# in steps, as a hand does.
drag() {
    point_at "$1" "$2"
    xdotool mousedown 1
    local step
    for step in 1 2 3 4 5 6 7 8; do
        point_at "$(($1 + ($3 - $1) * step / 8))" "$(($2 + ($4 - $2) * step / 8))"
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.4
}

# Keys go to the focused window, as typed keys do (JUCE ignores synthetic sent events).
key() {
    xdotool key "$@"
    sleep 0.3
}

# Ends the app at once, whatever it was doing.
kill_app() {
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    pid=""
}

# Closes the window as a window manager does when the user closes it, and waits (bounded)
# for the app to quit: fails unless it exits with status 0.
close_app() {
    python3 "$session_dir/x11_window.py" close "$window"
    local _
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2> /dev/null; then
        fail "the app did not quit within 10 s of closing its window"
    fi
    local status=0
    wait "$pid" || status=$?
    pid=""
    (( status == 0 )) || fail "the app exited with status $status"
}

# pixels_differing <name> <other name> <WxH+X+Y>: how many pixels of that area of two
# screenshots differ by more than a hint of anti-aliasing.
pixels_differing() {
    local count
    convert "$out/$1.png" -crop "$3" +repage "$home/area-1.png" || fail "cannot read $1.png"
    convert "$out/$2.png" -crop "$3" +repage "$home/area-2.png" || fail "cannot read $2.png"
    count="$(compare -metric AE -fuzz 8% "$home/area-1.png" "$home/area-2.png" null: 2>&1 || true)"
    [[ "$count" =~ ^[0-9]+$ ]] || fail "cannot compare $1.png with $2.png: $count"
    echo "$count"
}
