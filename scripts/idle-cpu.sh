#!/usr/bin/env bash
# The standalone app at rest with its audio device open: the CPU time the whole process
# (and each of its threads) takes over a minute in which nothing happens.
#
#   scripts/idle-cpu.sh [build folder] [seconds] [program]
#
# program: another standalone to measure the same way (an older build, a reference).
#
# A machine without a sound card gets one: a PulseAudio server of its own with a null
# sink, which keeps real time, reached through ALSA's pulse plug-in from a private
# ~/.asoundrc in a temporary home. Needs xvfb-run, pulseaudio, libasound2-plugins and
# sysstat's pidstat (none of them are needed to build or test).
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$source_dir/build}"
seconds="${2:-60}"
app="${3:-$build_dir/Ostinel_artefacts/Release/Standalone/Ostinel}"

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1400x1000x24" "$0" "$build_dir" "$seconds" "$app"
fi

for tool in pulseaudio pidstat pactl; do
    command -v "$tool" > /dev/null || { echo "idle-cpu: $tool is missing" >&2; exit 1; }
done
[[ -x "$app" ]] || { echo "idle-cpu: no standalone app at $app" >&2; exit 1; }

home="$(mktemp -d)"
pulse_pid=""
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2> /dev/null || true
    [[ -n "$pulse_pid" ]] && kill "$pulse_pid" 2> /dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export PULSE_RUNTIME_PATH="$home/pulse" PULSE_SERVER="unix:$home/pulse.sock"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Ostinel" "$PULSE_RUNTIME_PATH"
printf 1 > "$XDG_DATA_HOME/Ostinel/.tour"
printf 1 > "$XDG_DATA_HOME/Ostinel/.patternintro"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="interfaceTourShown" val="1"/>\n  <VALUE name="patternIntroShown" val="1"/>\n  <VALUE name="updateCheckLastDay" val="%s"/>\n</PROPERTIES>\n' \
    "$(date +%Y%m%d)" > "$XDG_CONFIG_HOME/Ostinel.settings"

cat > "$home/.asoundrc" << EOF
pcm.!default { type pulse server "$PULSE_SERVER" }
ctl.!default { type pulse server "$PULSE_SERVER" }
EOF

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=idle rate=48000" \
    -L "module-native-protocol-unix socket=$home/pulse.sock auth-anonymous=1" > "$home/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 1 50); do
    pactl info > /dev/null 2>&1 && break
    sleep 0.1
done

"$app" > "$home/app.log" 2>&1 &
app_pid=$!
sleep 10 # start-up, the first layout and the device opening settle

pactl list short sink-inputs | grep -q . || { echo "idle-cpu: the app opened no audio device" >&2; exit 1; }
echo "audio: $(pactl list short sink-inputs | head -n 1)"

pidstat -t -u -p "$app_pid" "$seconds" 1 | awk '/^Average/'
