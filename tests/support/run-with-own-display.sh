#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. ctest runs the display tests in
# parallel; on one shared server their windows would take the keyboard focus from
# each other, so each test process gets its own. Xvfb picks a free display number
# itself (-displayfd), so parallel starts never race for one.
set -u

dir="$(mktemp -d "${TMPDIR:-/tmp}/ostinel-display.XXXXXX")" || exit 1
mkfifo "$dir/display" || exit 1

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
server=$!

number=""
if ! read -r -t 20 number < "$dir/display" || [[ -z "$number" ]]; then
    echo "run-with-own-display: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
fi

DISPLAY=":$number" "$@"
status=$?

# A terminate that reaches Xvfb just after it started can be lost, so it is followed
# by a kill when the server has not gone within two seconds.
kill "$server" 2>/dev/null
for _ in $(seq 200); do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.01
done
kill -KILL "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
