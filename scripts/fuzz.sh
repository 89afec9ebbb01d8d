#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz/ into build-fuzz/ (clang, libFuzzer, ASan and UBSan;
# the model only), replays the committed seed corpus and the inputs kept from earlier findings,
# then runs each harness for a bounded time on a copy of its corpus, so that the committed corpus
# does not grow. Fails when a harness finds a crash, a sanitizer report or a hang; the input that
# did it is kept in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS_PER_HARNESS]     (30 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=$root/build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
flags+=" -fno-sanitize-recover=undefined"

"$root/scripts/deps.sh"
start=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
    -DPORAMINA_GUI=OFF -DPORAMINA_BENCH=OFF -DPORAMINA_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_layout fuzz_inifile fuzz_inttext
echo "fuzz build: $((SECONDS - start)) s"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The layout harness writes a file for every input; on a memory file system that costs nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# libFuzzer ends without running exit handlers, so the harnesses' scratch folders go in here.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
ctest --test-dir "$build" -R '^fuzz_replay_' --output-on-failure

findings=$build/findings
rm -rf "$findings"
mkdir -p "$findings"
status=0
for harness in layout inifile inttext; do
    case $harness in
        layout) max_len=20000 ;;
        inifile) max_len=2048 ;;
        inttext) max_len=96 ;;
    esac
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=$max_len
             -print_final_stats=1 -artifact_prefix="$findings/$harness-")
    dict=$root/tests/fuzz/$harness.dict
    [ -f "$dict" ] && options+=(-dict="$dict")
    mkdir -p "$work/$harness"
    cp "$root/tests/fuzz/corpus/$harness/"* "$work/$harness/"
    log=$build/fuzz_$harness.log
    if "$build/bin/fuzz_$harness" "${options[@]}" "$work/$harness" >"$log" 2>&1; then
        result=ok
    else
        result="FAILED (see $log)"
        status=1
        grep -E '^(==[0-9]+==ERROR|FINDING|SUMMARY|artifact_prefix|Test unit written)' "$log" |
            head -n 20 || true
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    corpus=$(find "$work/$harness" -type f | wc -l)
    echo "fuzz_$harness: ${runs:-?} executions in ${seconds}s, corpus $corpus inputs: $result"
done
exit $status
