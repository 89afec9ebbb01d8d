#!/usr/bin/env bash
# Measures the game's start-up under Xvfb: the time from starting it to its first painted frame,
# and its peak resident memory. Each run starts the game on a fresh screen, polls the screen until
# the play area's green shows, ends the game and reads /usr/bin/time's report.
#   scripts/startup.sh [RUNS]        (measures build/bin/poramina; builds nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
if [ ! -x "$root/build/bin/poramina" ]; then
    echo "scripts/startup.sh: build/bin/poramina has not been built (./run or scripts/build.sh)" >&2
    exit 1
fi
"$root/scripts/deps.sh" # Xvfb, ImageMagick's import, pkill and /usr/bin/time
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
cd "$root/build/bin"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
report=$(mktemp)
trap 'rm -f "$report"' EXIT

# The frame marker: the pixel at the middle of the play area turns the green of an empty game.
play_area_green() {
    local pixel
    pixel=$(import -window root -crop 1x1+498+369 -format '%[pixel:p{0,0}]' info: 2>/dev/null) || return 1
    [[ $pixel =~ ^s?rgb\(0,128,0\)$ ]]
}

echo "run  first frame (ms)  peak RSS (KiB)"
for run in $(seq "$runs"); do
    until ! play_area_green; do sleep 0.05; done # the previous window has gone
    start=$(date +%s%N)
    /usr/bin/time -v -o "$report" ./poramina &
    timer=$!
    until play_area_green; do sleep 0.005; done
    frame=$(( ($(date +%s%N) - start) / 1000000 ))
    # /usr/bin/time reports the peak of a game ended by a signal as well.
    pkill -TERM -P "$timer" poramina
    wait "$timer" || true
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")
    printf '%3d  %17d  %14s\n' "$run" "$frame" "$rss"
done
