#!/usr/bin/env bash
# Builds the game, its tools and its tests with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer into build-asan/, with the standard library's own checks of indexes
# and preconditions (_GLIBCXX_ASSERTIONS), and runs the whole test suite there. Undefined
# behaviour stops the program like any other sanitizer report, so every report fails the test
# that caused it. Leaks that libraries of the system leave at exit are suppressed by
# tests/lsan.supp, which names only such libraries.
#   scripts/sanitize.sh [CTEST_ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-asan
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
flags="$flags -D_GLIBCXX_ASSERTIONS"

start=$SECONDS
# -O1 and line tables only: half the compile time of -O2 -g, and stack traces still name every
# function, file and line.
BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" "$build" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DPORAMINA_BENCH=OFF
echo "sanitizer build: $((SECONDS - start)) s"

# The test programs, and every program they start, inherit these.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
start=$SECONDS
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "$@"
echo "sanitizer tests: $((SECONDS - start)) s"
