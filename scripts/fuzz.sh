#!/usr/bin/env bash
# Builds the MIDI fuzz target with clang in its own folder (engine only) and runs it:
# the MIDI file reader and the chord detection on mutated files, for
# OSTINEL_FUZZ_SECONDS (60 by default), failing on a crash, a sanitizer report or an
# input that runs longer than a second. Found crashes are left in the build folder.
#
#   scripts/fuzz.sh          build, then run
#   scripts/fuzz.sh build    only build (scripts/test.sh builds while other stages run)
#   scripts/fuzz.sh run      only run what was built
#
# OSTINEL_JOBS: compile jobs at once (all cores unless set); OSTINEL_WARNINGS_AS_ERRORS=ON
# fails the build on a warning in our own code.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzz_dir="${OSTINEL_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"
seconds="${OSTINEL_FUZZ_SECONDS:-60}"
phase="${1:-all}"

if [[ "$phase" == all || "$phase" == build ]]; then
    cmake -S "$source_dir" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DOSTINEL_FUZZ=ON -DOSTINEL_BUILD_PLUGIN=OFF -DOSTINEL_BUILD_TESTS=OFF -DOSTINEL_BUILD_BENCHMARKS=OFF \
        -DOSTINEL_WARNINGS_AS_ERRORS="${OSTINEL_WARNINGS_AS_ERRORS:-OFF}"
    cmake --build "$fuzz_dir" --parallel "${OSTINEL_JOBS:-$(nproc)}" --target ostinel_midi_fuzz
fi

if [[ "$phase" == all || "$phase" == run ]]; then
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
fi
