#!/usr/bin/env bash
# Installs missing packages, builds the standalone app and starts it.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OSTINEL_BUILD_DIR:-$source_dir/build}"

# The app opens an X11 window (JUCE 7 on Linux speaks X11 only; a Wayland desktop
# provides it through XWayland): without DISPLAY the standalone wrapper crashes.
if [[ -z "${DISPLAY:-}" ]]; then
    if [[ -n "${WAYLAND_DISPLAY:-}" ]]; then
        seen="WAYLAND_DISPLAY is set, but DISPLAY is not: XWayland is not running"
    else
        seen="neither DISPLAY nor WAYLAND_DISPLAY is set"
    fi
    cat >&2 <<MESSAGE
Ostinel opens a window and needs an X display, and this session has none:
$seen.
Run this script from a terminal of a desktop session, or over SSH with X
forwarding (ssh -X). To build without starting the app: ./scripts/build.sh;
to run the tests, which need no display: ./scripts/test.sh.
MESSAGE
    exit 1
fi

"$source_dir/scripts/build.sh" --target Ostinel_Standalone

exec "$build_dir/Ostinel_artefacts/Release/Standalone/Ostinel" "$@"
