#!/usr/bin/env bash
# The web stage: builds build-web/ (or the folder given) with emscripten, the site and the tests
# (the model's and the game flow's GoogleTest suites in WebAssembly, and web-probe built for this
# machine in build-web/host/), then runs the suites under node and the page's end-to-end
# tests in headless Chromium. Screenshots land in build-web/web-shots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-web}

emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORAMINA_TESTS=ON \
    >/dev/null
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
