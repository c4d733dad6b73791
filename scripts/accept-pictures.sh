#!/usr/bin/env bash
# Makes the pictures the view tests draw now the references they are compared with
# (tests/pictures/), after a change of what the views look like. Look at what changed
# (git status, and the PNGs themselves) before committing it.
#
#   scripts/accept-pictures.sh           every picture; references no test draws any more go
#   scripts/accept-pictures.sh REGEX     only the pictures of the display tests whose names match
#
# Builds first, in build/ (OSTINEL_BUILD_DIR to change that).
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OSTINEL_BUILD_DIR:-$source_dir/build}"
pictures="$source_dir/tests/pictures"
only="${1:-}"

"$source_dir/scripts/build.sh" --target ostinel_app_tests

mkdir -p "$pictures"
started="$(mktemp)"
trap 'rm -f "$started"' EXIT

selection=(-L display)
if [[ -n "$only" ]]; then
    selection+=(-R "$only")
fi

if ! OSTINEL_ACCEPT_PICTURES=1 xvfb-run -a ctest --test-dir "$build_dir" "${selection[@]}" \
         --parallel "${OSTINEL_JOBS:-$(nproc)}" --output-on-failure; then
    echo "accept-pictures.sh: some tests failed; the pictures they drew are accepted, no reference was removed" >&2
    git -C "$source_dir" status --short -- tests/pictures
    exit 1
fi

# Every test ran and passed: a reference none of them wrote belongs to no picture now.
if [[ -z "$only" ]]; then
    find "$pictures" -name '*.png' ! -newer "$started" -print -delete
fi

git -C "$source_dir" status --short -- tests/pictures
