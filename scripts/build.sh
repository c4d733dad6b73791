#!/usr/bin/env bash
# Installs missing packages, then configures and builds Ostinel (Release) in build/.
# Extra arguments go to `cmake --build`, e.g. --target Ostinel_Standalone.
# OSTINEL_JOBS: compile jobs at once (all cores unless set); OSTINEL_WARNINGS_AS_ERRORS=ON
# fails the build on a warning in our own code (scripts/test.sh sets it under CI).
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OSTINEL_BUILD_DIR:-$source_dir/build}"

"$source_dir/scripts/install-deps.sh"

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DOSTINEL_BUILD_PLUGIN=ON \
    -DOSTINEL_WARNINGS_AS_ERRORS="${OSTINEL_WARNINGS_AS_ERRORS:-OFF}"
cmake --build "$build_dir" --parallel "${OSTINEL_JOBS:-$(nproc)}" "$@"
