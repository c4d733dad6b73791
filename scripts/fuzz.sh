#!/usr/bin/env bash
# Builds the MIDI fuzz target with clang in its own folder (engine only) and runs it:
# the MIDI file reader and the chord detection on mutated files, for
# OSTINEL_FUZZ_SECONDS (60 by default), failing on a crash, a sanitizer report or an
# input that runs longer than a second. Found crashes are left in the build folder.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzz_dir="${OSTINEL_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"
seconds="${OSTINEL_FUZZ_SECONDS:-60}"

cmake -S "$source_dir" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOSTINEL_FUZZ=ON -DOSTINEL_BUILD_PLUGIN=OFF -DOSTINEL_BUILD_TESTS=OFF -DOSTINEL_BUILD_BENCHMARKS=OFF
cmake --build "$fuzz_dir" --parallel "$(nproc)" --target ostinel_midi_fuzz

# The corpus grows from the committed seeds and is kept between runs.
corpus="$fuzz_dir/midi-corpus"
mkdir -p "$corpus" "$fuzz_dir/midi-crashes"
for seed in "$source_dir"/tests/fuzz/seeds/*; do
    [[ -e "$corpus/$(basename "$seed")" ]] || cp "$seed" "$corpus"/
done

"$fuzz_dir/tests/fuzz/ostinel_midi_fuzz" "$corpus" \
    -dict="$source_dir/tests/fuzz/midi.dict" \
    -max_total_time="$seconds" -timeout=1 -max_len=16384 -rss_limit_mb=2048 \
    -artifact_prefix="$fuzz_dir/midi-crashes/" -print_final_stats=1
