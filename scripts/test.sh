#!/usr/bin/env bash
# Installs missing packages, builds everything and runs every test.
#
#   scripts/test.sh           everything, as CI runs it: the Release build in build/ with all
#                             its tests and the scripted sessions, one minute of MIDI fuzzing
#                             (clang build in build-fuzz/), the state fuzz tests under ASan and
#                             UBSan (build-asan/) and the threaded tests under TSan (build-tsan/)
#   scripts/test.sh --quick   the edit loop: the Release build in build/ and its tests that are
#                             not labelled "slow" (real time-outs, other processes, fuzzing)
#
# Engine tests run with no display at all; tests labelled "display" run under virtual X
# servers. The builds take turns, each with every job; a build's tests run while the next
# build compiles (the builds yielding to them), and the sessions beside the display tests,
# unless the machine has fewer than four cores or 6 GB of free memory. Each stage's output
# is printed whole when it ends, and the end says when each started and how long it took.
#
# OSTINEL_JOBS: compile jobs and tests at once (all cores unless set). CI=true makes every
# warning in our own code an error.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${OSTINEL_BUILD_DIR:-$source_dir/build}"
asan_dir="${OSTINEL_ASAN_BUILD_DIR:-$source_dir/build-asan}"
tsan_dir="${OSTINEL_TSAN_BUILD_DIR:-$source_dir/build-tsan}"

quick=false
case "${1:-}" in
    "") ;;
    --quick) quick=true ;;
    *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

jobs="${OSTINEL_JOBS:-$(nproc)}"
export OSTINEL_JOBS="$jobs"
if [[ "${CI:-}" == true ]]; then
    export OSTINEL_WARNINGS_AS_ERRORS=ON
fi

started=$SECONDS
"$source_dir/scripts/install-deps.sh"

# Every program the build and the tests start, with the Debian package that has it: a
# missing one stops the run here, named, rather than failing a test later on.
required_programs=(
    "cmake cmake" "ctest cmake" "c++ g++" "make make" "patch patch" "flock util-linux"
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

# Stages side by side only where the machine has room for a build beside tests. The
# builds then yield to the tests, whose waits and the fuzzing's one-second rule are
# measured in wall time.
available_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)"
side_by_side=true
builder=()
if (( $(nproc) < 4 || ${available_kb:-0} < 6 * 1024 * 1024 )); then
    side_by_side=false
else
    builder=(nice -n 10)
fi

logs="$(mktemp -d "${TMPDIR:-/tmp}/ostinel-test.XXXXXX")"
trap 'rm -rf "$logs"' EXIT
: > "$logs/stages"

# Runs one stage, its output in its own log, printed whole when it ends (one stage at a
# time). Records when it started, how long it took and how it ended.
run_stage() {
    local name="$1"
    shift
    local log="$logs/$name.log" begin=$SECONDS rc
    echo "-- $name: started"
    set +e
    "$@" > "$log" 2>&1
    rc=$?
    set -e
    local took=$((SECONDS - begin))
    printf '%s\t%d\t%d\t%d\n' "$name" $((begin - started)) "$took" "$rc" >> "$logs/stages"
    {
        echo "==== $name: $( ((rc == 0)) && echo "passed" || echo "FAILED" ) in $took s"
        cat "$log"
        echo "==== $name: end"
    } | flock "$logs/print.lock" cat
    return $rc
}

# A ctest run as a stage; its counts are read from its log afterwards. ctest counts a
# skipped test as not failed, so skips are taken from its list of tests that did not run.
ctest_stage() {
    local name="$1"
    shift
    run_stage "$name" "$@" || true
    local log="$logs/$name.log"

    local summary run_skipped
    summary="$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
    run_skipped="$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log" || true)"
    if [[ -z "$summary" ]]; then
        echo "$name: ctest printed no summary" >> "$logs/failures"
        return
    fi

    local run_failed run_total
    run_failed="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<< "$summary")"
    run_total="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<< "$summary")"
    printf '%d %d %d\n' $((run_total - run_failed - run_skipped)) "$run_failed" "$run_skipped" >> "$logs/counts"

    # Failed names are repeated at the very end, where a truncated log still shows them.
    grep -E '^[[:space:]]+[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception|OTHER_FAULT|Not Run)\)' "$log" \
        | sed -E 's/^[[:space:]]+[0-9]+ - //' >> "$logs/failures" || true
}

# A stage that counts as one test (the scripted sessions).
test_stage() {
    local name="$1"
    shift
    if run_stage "$name" "$@"; then
        echo "1 0 0" >> "$logs/counts"
    else
        echo "0 1 0" >> "$logs/counts"
        echo "$name" >> "$logs/failures"
    fi
}

# A stage that must pass, counted as no test (builds, fuzzing).
must_pass() {
    local name="$1"
    shift
    if ! run_stage "$name" "$@"; then
        echo "$name" >> "$logs/failures"
        return 1
    fi
}

# Starts what follows a build: beside the next build, or before it on a small machine.
then_run() {
    if $side_by_side; then
        "$@" &
    else
        "$@"
    fi
}

ctest_args=(--output-on-failure --no-tests=error --parallel "$jobs")
slow=()
if $quick; then
    slow=(-LE slow)
fi

main_tests() {
    if $quick; then
        ctest_stage "engine tests" env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$build_dir" "${ctest_args[@]}" -LE 'display|slow'
    else
        ctest_stage "engine tests" env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$build_dir" "${ctest_args[@]}" -LE display
    fi
    if ! $quick; then
        # The standalone app started and driven on virtual displays of its own, beside the
        # display tests: screenshots in both themes, a whole session from building chords
        # to loading them back after a restart, the window at four sizes with the
        # divider's drags across a restart, and the work kept when the app is killed or
        # ended by a signal.
        then_run test_stage "standalone session" "$source_dir/tests/session/standalone_session.sh" "$build_dir"
        then_run test_stage "library session" "$source_dir/tests/session/library_session.sh" "$build_dir"
        then_run test_stage "layout session" "$source_dir/tests/session/layout_session.sh" "$build_dir"
        then_run test_stage "quit session" "$source_dir/tests/session/quit_session.sh" "$build_dir"
    fi
    ctest_stage "display tests" xvfb-run -a ctest --test-dir "$build_dir" "${ctest_args[@]}" -L display "${slow[@]}"
    wait
}

# The state fuzz tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build of their own that makes only that binary.
asan_build() {
    cmake -S "$source_dir" -B "$asan_dir" -DCMAKE_BUILD_TYPE=ASan -DOSTINEL_BUILD_BENCHMARKS=OFF \
        -DOSTINEL_WARNINGS_AS_ERRORS="${OSTINEL_WARNINGS_AS_ERRORS:-OFF}"
    "${builder[@]}" cmake --build "$asan_dir" --target ostinel_state_fuzz_tests --parallel "$jobs"
}
asan_tests() {
    ASAN_OPTIONS="abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
        ctest_stage "ASan tests" xvfb-run -a ctest --test-dir "$asan_dir" "${ctest_args[@]}" -R '^ProcessorStateFuzz\.'
}

# The hosted instrument swapped while another thread renders, a host restoring and
# setting parameters on its own thread beside the timer and the audio block, instances
# made and dropped on a host's threads, a capture taken while the next one starts, the
# library read and written on its own threads while the model changes it, the pathway
# searches cancelled, outlived and ended with the progression view, the settings writer
# beside its callers and the quit signals, the settings store read on two threads while
# the file is written, the shared data folder made on two threads at once, a MIDI file
# read on its own thread, and the
# built Ostinel.vst3 in the test host, under ThreadSanitizer, in a build of its own that
# makes only the test binaries and what they load.
tsan_build() {
    cmake -S "$source_dir" -B "$tsan_dir" -DCMAKE_BUILD_TYPE=TSan -DOSTINEL_BUILD_BENCHMARKS=OFF \
        -DOSTINEL_WARNINGS_AS_ERRORS="${OSTINEL_WARNINGS_AS_ERRORS:-OFF}"
    "${builder[@]}" cmake --build "$tsan_dir" --target ostinel_app_tests ostinel_engine_tests ostinel_plugin_tests --parallel "$jobs"
}
tsan_tests() {
    TSAN_OPTIONS="halt_on_error=1" \
        ctest_stage "TSan tests" xvfb-run -a ctest --test-dir "$tsan_dir" "${ctest_args[@]}" \
            -R '^(HostedInstrumentThreads|ProcessorStateThreads|ProcessorHostThreads|MidiCaptureThreads|PathwaySearchPool|AppSettings|SettingsStoreReading|ShownOnce|StandaloneLife|MidiFlow|LibraryInBackground|LibraryChangeCost|OstinelVst3|OstinelVst3State)\.|^ProcessorState\.AStateAskedForBeforeTheLibraryIsTakenIn|^ProgressionViewComponent\.ClosingTheView|^KeyChangeFromConnector\.ItsSearches'
}

# The builds one after another; the main build's tests are the longest, the fuzzing
# minute runs on one core, the sanitizer runs are short.
if must_pass "build" "${builder[@]}" "$source_dir/scripts/build.sh"; then
    then_run main_tests
fi

if ! $quick; then
    if must_pass "MIDI fuzz build" "${builder[@]}" "$source_dir/scripts/fuzz.sh" build; then
        # One minute of fuzzing the MIDI reader and the chord detection.
        then_run must_pass "MIDI fuzzing" "$source_dir/scripts/fuzz.sh" run || true
    fi
    if must_pass "TSan build" tsan_build; then
        then_run tsan_tests
    fi
    if must_pass "ASan build" asan_build; then
        then_run asan_tests
    fi
fi
wait

passed=0
failed=0
skipped=0
if [[ -f "$logs/counts" ]]; then
    while read -r p f s; do
        passed=$((passed + p))
        failed=$((failed + f))
        skipped=$((skipped + s))
    done < "$logs/counts"
fi

echo
echo "Stages (started after, took):"
while IFS=$'\t' read -r name begin took rc; do
    printf '  %-20s %5d s %5d s  %s\n' "$name" "$begin" "$took" "$( ((rc == 0)) && echo "passed" || echo "FAILED" )"
done < <(sort -t $'\t' -k2,2n -s "$logs/stages")
echo "Built and tested in $((SECONDS - started)) s ($($quick && echo "quick: no slow tests, sessions, fuzzing or sanitizers" || echo "everything"))"

status=0
if [[ -s "$logs/failures" ]]; then
    status=1
    while IFS= read -r name; do
        echo "failed: $name"
    done < "$logs/failures"
fi
echo "all tests: $passed passed, $failed failed, $skipped skipped"
exit $status
