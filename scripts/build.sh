#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as the first argument, with any further
# arguments passed to cmake). BUILD_TARGETS names the targets to build (all by default), DEPS the
# uses of scripts/deps.sh whose packages it needs (all by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck disable=SC2086 # DEPS is a list of words
"$root/scripts/deps.sh" ${DEPS:-all}
dir=${1:-$root/build}
shift || true
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
