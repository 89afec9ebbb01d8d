#!/usr/bin/env bash
# Starts the game in a real X window, deals a game with F2 and takes a screenshot.
#   smoke.sh GAME_FOLDER SCREENSHOT [PROGRAM]
# Run under xvfb-run. The game (PROGRAM, ./poramina by default) is started from GAME_FOLDER,
# where its layout lies.
set -euo pipefail
folder=$1
shot=$2
program=${3:-./poramina}

cd "$folder"
"$program" &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --name '^ポラミナ$' | head -n 1)
[ -n "$window" ] || { echo "no window captioned ポラミナ"; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key --window "$window" F2

caption=""
for _ in $(seq 50); do
    caption=$(xdotool getwindowname "$window")
    [[ $caption =~ ^ポラミナ\ \#[0-9]+$ ]] && break
    sleep 0.1
done
[[ $caption =~ ^ポラミナ\ \#[0-9]+$ ]] || { echo "F2 dealt no game: caption \"$caption\""; exit 1; }
echo "dealt: $caption"

sleep 0.3
import -window "$window" "$shot"
# A dealt game shows the green play area with tiles on it.
corner=$(convert "$shot" -gravity SouthWest -crop 1x1+4+4 -format '%[pixel:p{0,0}]' info:)
colours=$(convert "$shot" -format %k info:)
[[ $corner =~ ^(srgb|rgb)\(0,128,0\)$ ]] || { echo "play area corner is $corner, not green"; exit 1; }
[ "$colours" -gt 10 ] || { echo "screenshot shows only $colours colours"; exit 1; }
kill -0 $game || { echo "the game ended by itself"; exit 1; }
echo "screenshot: $shot"
