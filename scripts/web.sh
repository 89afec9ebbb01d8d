#!/usr/bin/env bash
# Builds the web game into build-web/ and serves build-web/site/ on http://127.0.0.1:PORT/
# (8000 unless given) until Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
case "$port" in
    '' | *[!0-9]*) echo "usage: ./run --web [PORT]" >&2; exit 2 ;;
esac

"$root/scripts/deps.sh" web
emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-web" -j "$(nproc)"
echo "poramina: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
cd "$root/build-web/site"
exec python3 -m http.server "$port" --bind 127.0.0.1
