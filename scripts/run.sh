#!/usr/bin/env bash
# Installs missing packages, builds the standalone app and starts it.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OSTINEL_BUILD_DIR:-$source_dir/build}"

"$source_dir/scripts/build.sh" --target Ostinel_Standalone

exec "$build_dir/Ostinel_artefacts/Release/Standalone/Ostinel" "$@"
