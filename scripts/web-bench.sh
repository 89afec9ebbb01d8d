#!/usr/bin/env bash
# The web game's figures, from build-web/ (built here if needed): the site's size, its start-up
# to the first painted play area against a bare page with a green 612 x 510 canvas in the same
# headless Chromium, and the deal engine in WebAssembly under node against the same loop built
# natively, on this machine.
#
#   scripts/web-bench.sh [RUNS]      (RUNS page loads of each kind, 9 unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-web
runs=${1:-9}

emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPORAMINA_TESTS=ON \
    >/dev/null
cmake --build "$dir" --target site deal-loop >/dev/null
cmake --build "$dir/host" --target deal-loop >/dev/null

echo "== the site: build-web/site/"
(cd "$dir/site" && for f in *; do
    printf '  %-28s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done)
printf '  %-28s %8d bytes, %8d gzipped\n' "all" "$(cat "$dir"/site/* | wc -c)" \
    "$(for f in "$dir"/site/*; do gzip -9c "$f"; done | wc -c)"

echo "== start-up to the first painted play area"
node "$root/bench/web/startup.mjs" "$dir/site" "$runs"

echo "== Deal, games 1 to 10,000 (dragon.pzl)"
native=$("$dir/host/bin/deal-loop" "$dir/site/dragon.pzl")
wasm=$(node --no-experimental-fetch "$dir/bin/deal-loop.js" "$dir/site/dragon.pzl")
echo "  native:                $native"
echo "  WebAssembly (node):    $wasm"
awk -v n="${native%% *}" -v w="${wasm%% *}" 'BEGIN { printf "  WebAssembly / native: %.2f x\n", w / n }'
