#!/usr/bin/env bash
# Standalone programs at rest with their audio devices open, side by side in one run: the
# CPU time each whole process (and each of its threads) takes over a minute in which
# nothing happens.
#
#   scripts/idle-cpu.sh [build folder] [seconds] [program ...]
#
# program: the standalones to measure, all at once (default: the build's app). Give the
# build's app beside another build of it, or beside the bare JUCE standalone of the
# fixture instrument (cmake --build build --target FixtureSynthReference_Standalone;
# build/tests/fixtures/FixtureSynthReference_artefacts/Release/Standalone/FixtureSynthReference).
# OSTINEL_IDLE_LIBRARY_SIZE=10000 gives each a saved library of that many progressions
# (written by the build's bench/ostinel_make_library).
#
# A machine without a sound card gets one: a PulseAudio server of its own with a null
# sink, which keeps real time, reached through ALSA's pulse plug-in from a private
# ~/.asoundrc in each program's temporary home. Needs xvfb-run, pulseaudio,
# libasound2-plugins and sysstat's pidstat (none of them are needed to build or test).
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$source_dir/build}"
seconds="${2:-60}"
shift $(( $# > 2 ? 2 : $# ))
apps=("$@")
[[ ${#apps[@]} -gt 0 ]] || apps=("$build_dir/Ostinel_artefacts/Release/Standalone/Ostinel")
library_size="${OSTINEL_IDLE_LIBRARY_SIZE:-0}"

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1400x1000x24" "$0" "$build_dir" "$seconds" "${apps[@]}"
fi

for tool in pulseaudio pidstat pactl; do
    command -v "$tool" > /dev/null || { echo "idle-cpu: $tool is missing" >&2; exit 1; }
done
for app in "${apps[@]}"; do
    [[ -x "$app" ]] || { echo "idle-cpu: no standalone app at $app" >&2; exit 1; }
done

work="$(mktemp -d)"
pulse_pid=""
app_pids=()
cleanup() {
    for pid in "${app_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    [[ -n "$pulse_pid" ]] && kill "$pulse_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export PULSE_RUNTIME_PATH="$work/pulse" PULSE_SERVER="unix:$work/pulse.sock"
mkdir -p "$PULSE_RUNTIME_PATH"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=idle rate=48000" \
    -L "module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" > "$work/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 1 50); do
    pactl info > /dev/null 2>&1 && break
    sleep 0.1
done

library=""
if [[ "$library_size" -gt 0 ]]; then
    library="$work/library.xml"
    "$build_dir/bench/ostinel_make_library" "$library" "$library_size"
fi

# Each program in a home of its own: the tour and today's update check count as done.
index=0
for app in "${apps[@]}"; do
    home="$work/home-$index"
    config="$home/.config" data="$home/.local/share"
    mkdir -p "$config" "$data/Ostinel"
    printf 1 > "$data/Ostinel/.tour"
    printf 1 > "$data/Ostinel/.patternintro"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="interfaceTourShown" val="1"/>\n  <VALUE name="patternIntroShown" val="1"/>\n  <VALUE name="updateCheckLastDay" val="%s"/>\n</PROPERTIES>\n' \
        "$(date +%Y%m%d)" > "$config/Ostinel.settings"
    [[ -n "$library" ]] && cp "$library" "$data/Ostinel/saved_progressions.xml"
    cat > "$home/.asoundrc" << ASOUND
pcm.!default { type pulse server "$PULSE_SERVER" }
ctl.!default { type pulse server "$PULSE_SERVER" }
ASOUND
    HOME="$home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data" XDG_CACHE_HOME="$home/.cache" \
        "$app" > "$work/app-$index.log" 2>&1 &
    app_pids+=($!)
    index=$((index + 1))
done
sleep 10 # start-up, the first layout and the device opening settle

streams="$(pactl list short sink-inputs | wc -l)"
[[ "$streams" -ge "${#apps[@]}" ]] || { echo "idle-cpu: only $streams of ${#apps[@]} programs opened an audio device" >&2; exit 1; }
echo "audio: $streams streams on the null sink"

pids="$(IFS=,; echo "${app_pids[*]}")"
pidstat -t -u -p "$pids" "$seconds" 1 > "$work/pidstat.txt"
awk '/^Average/' "$work/pidstat.txt"

echo
index=0
for app in "${apps[@]}"; do
    # The process's own line (TID "-"): its whole CPU share.
    share="$(awk -v pid="${app_pids[$index]}" '/^Average/ && $3 == pid && $4 == "-" { print $9 }' "$work/pidstat.txt")"
    echo "$(basename "$app") [$index]: ${share:-?} % of a core"
    index=$((index + 1))
done
