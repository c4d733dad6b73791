#!/usr/bin/env bash
# Starts the standalone app from the build tree on a virtual display and drives it as a
# user would with xdotool: play, stop, a new tempo, each toolbar popup and the main
# menu, in the light and the dark theme. Screenshots (1280 x 860) go to
# <build>/tests/output/session/; look at them. Fails when the app does not start,
# quits on the way, or its window is not 1280 x 860 and opaque (black corners).
# Usage: tests/session/standalone_session.sh [build folder]   (needs xvfb-run, xdotool, ImageMagick)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session_support.sh"
session_begin session "$@"

session() {
    local theme="$1" dark="$2"
    write_settings "$dark"
    start_app "$theme"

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

    kill_app
}

session light 0
session dark 1
echo "session: both themes driven, screenshots in $out"
