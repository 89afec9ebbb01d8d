#!/usr/bin/env bash
# Builds a Release tree and runs poramina-bench: the benchmark table, then the ratios that the
# performance targets are stated in (exit status 1 when a measured one misses its target).
#
#   scripts/bench.sh [BUILD_DIR] [CMAKE_ARGS...] [-- BENCHMARK_ARGS...]
#
# BUILD_DIR defaults to build-release/. For example, without the game window and with three
# repetitions of each benchmark:
#   scripts/bench.sh build-release -DPORAMINA_GUI=OFF -- --benchmark_repetitions=3
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-release
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    dir=$1
    shift
fi
cmake_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    cmake_args+=("$1")
    shift
done
[ "${1:-}" = "--" ] && shift

"$root/scripts/deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORAMINA_BENCH=ON \
    "${cmake_args[@]}" >/dev/null
cmake --build "$dir" --target poramina-bench -j "$(nproc)"
exec "$dir/bin/poramina-bench" "$@"
