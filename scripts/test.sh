#!/usr/bin/env bash
# Installs missing packages, builds everything and runs every test.
# Engine tests run with no display at all; tests labelled "display" (the plug-in
# load test) run under a virtual X server.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OSTINEL_BUILD_DIR:-$source_dir/build}"

started=$SECONDS
"$source_dir/scripts/install-deps.sh"

# Every program the build and the tests start, with the Debian package that has it: a
# missing one stops the run here, named, rather than failing a test later on.
required_programs=(
    "cmake cmake" "ctest cmake" "c++ g++" "make make" "patch patch"
    "xvfb-run xvfb" "Xvfb xvfb" "xauth xauth"
    "xdotool xdotool"
    "import imagemagick" "compare imagemagick" "identify imagemagick" "convert imagemagick"
    "python3 python3" "openssl openssl"
    "clang clang" "clang++ clang"
)
for entry in "${required_programs[@]}"; do
    program="${entry% *}"
    if ! command -v "$program" > /dev/null; then
        echo "test.sh: '$program' is not installed (Debian package ${entry#* }); scripts/install-deps.sh should install it" >&2
        exit 1
    fi
done

"$source_dir/scripts/build.sh"

passed=0
failed=0
skipped=0
status=0
failures=()

# Runs one ctest command and adds up its counts; ctest counts a skipped test as
# not failed, so skips are taken from its list of tests that did not run.
run_ctest() {
    local log
    log="$(mktemp)"
    set +e
    "$@" 2>&1 | tee "$log"
    local rc=${PIPESTATUS[0]}
    set -e

    local summary run_skipped
    summary="$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
    run_skipped="$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log" || true)"
    # Failed names are repeated at the very end, where a truncated log still shows them.
    local name
    while IFS= read -r name; do
        failures+=("$name")
    done < <(grep -E '^[[:space:]]+[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception|OTHER_FAULT|Not Run)\)' "$log" \
                 | sed -E 's/^[[:space:]]+[0-9]+ - //' || true)
    rm -f "$log"

    if [[ -z "$summary" ]]; then
        echo "ctest printed no summary" >&2
        status=1
        return
    fi

    local run_failed run_total
    run_failed="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<< "$summary")"
    run_total="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<< "$summary")"
    passed=$((passed + run_total - run_failed - run_skipped))
    failed=$((failed + run_failed))
    skipped=$((skipped + run_skipped))

    if [[ $rc -ne 0 ]]; then
        status=1
    fi
}

ctest_args=(--test-dir "$build_dir" --output-on-failure --no-tests=error --parallel "$(nproc)")

run_ctest env -u DISPLAY -u WAYLAND_DISPLAY ctest "${ctest_args[@]}" -LE display
run_ctest xvfb-run -a ctest "${ctest_args[@]}" -L display

# The standalone app started and driven on a virtual display: screenshots in both themes,
# a whole session from building chords to loading them back after a restart, the
# window at four sizes with the divider's drags across a restart, and the work kept when
# the app is killed or ended by a signal.
for session in standalone_session library_session layout_session quit_session; do
    if "$source_dir/tests/session/$session.sh" "$build_dir"; then
        passed=$((passed + 1))
    else
        echo "$session failed" >&2
        failures+=("$session")
        failed=$((failed + 1))
        status=1
    fi
done

# One minute of fuzzing the MIDI reader and the chord detection (its own clang build).
if "$source_dir/scripts/fuzz.sh"; then
    echo "MIDI fuzzing: no failure"
else
    echo "MIDI fuzzing failed" >&2
    failures+=("MIDI fuzzing")
    status=1
fi

# The state fuzz tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build of their own that makes only that binary.
asan_dir="${OSTINEL_ASAN_BUILD_DIR:-$source_dir/build-asan}"
cmake -S "$source_dir" -B "$asan_dir" -DCMAKE_BUILD_TYPE=ASan -DOSTINEL_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$asan_dir" --target ostinel_state_fuzz_tests --parallel "$(nproc)"
ASAN_OPTIONS="abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
    run_ctest xvfb-run -a ctest --test-dir "$asan_dir" --output-on-failure --no-tests=error -R '^ProcessorStateFuzz\.'

# The hosted instrument swapped while another thread renders, a host restoring and
# setting parameters on its own thread beside the timer and the audio block, instances
# made and dropped on a host's threads, a capture taken while the next one starts, the
# library read and written on its own threads while the model changes it, the pathway
# searches cancelled, outlived and ended with the progression view, the settings writer
# beside its callers and the quit signals, a MIDI file read on its own thread, and the
# built Ostinel.vst3 in the test host, under ThreadSanitizer, in a build of its own that
# makes only the test binaries and what they load.
tsan_dir="${OSTINEL_TSAN_BUILD_DIR:-$source_dir/build-tsan}"
cmake -S "$source_dir" -B "$tsan_dir" -DCMAKE_BUILD_TYPE=TSan -DOSTINEL_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$tsan_dir" --target ostinel_app_tests ostinel_engine_tests ostinel_plugin_tests --parallel "$(nproc)"
TSAN_OPTIONS="halt_on_error=1" \
    run_ctest xvfb-run -a ctest --test-dir "$tsan_dir" --output-on-failure --no-tests=error \
        -R '^(HostedInstrumentThreads|ProcessorStateThreads|ProcessorHostThreads|MidiCaptureThreads|PathwaySearchPool|AppSettings|StandaloneLife|MidiFlow|LibraryInBackground|LibraryChangeCost|OstinelVst3|OstinelVst3State)\.|^ProcessorState\.AStateAskedForBeforeTheLibraryIsTakenIn|^ProgressionViewComponent\.ClosingTheView|^KeyChangeFromConnector\.ItsSearches'

echo "Built and tested in $((SECONDS - started)) s"
for name in "${failures[@]}"; do
    echo "failed: $name"
done
echo "all tests: $passed passed, $failed failed, $skipped skipped"
exit $status
