#!/usr/bin/env bash
# Run under xvfb-run as the player: starts the game with the menu entry's command from the current
# folder, selects game NUMBER, gives it the clicks of CLICKS (one "X Y" of the play area a line),
# closes the win box and quits.
#   play-installed.sh COMMAND NUMBER CLICKS SCREENSHOT
set -euo pipefail
command=$1
number=$2
clicks=$3
shot=$4
fail() { echo "play-installed: $*" >&2; exit 1; }

$command &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^ポラミナ$' | head -n 1) || true
[ -n "$window" ] || fail "no window captioned ポラミナ"
xdotool windowfocus --sync "$window" || true
sleep 0.5
xdotool key F3
timeout 20 xdotool search --sync --onlyvisible --name '^ゲーム番号入力$' >/dev/null ||
    fail "F3 showed no number dialog"
sleep 0.3
xdotool type --delay 30 "$number"
xdotool key Tab space
for _ in $(seq 100); do
    [ "$(xdotool getwindowname "$window")" = "ポラミナ #$number" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowname "$window")" = "ポラミナ #$number" ] || fail "game $number not dealt"

# The play area: the client area's top left corner on the screen is below the menu bar.
sleep 0.3
import -window root "$shot"
box=$(convert "$shot" -fill black +opaque 'rgb(0,128,0)' -fill white -opaque 'rgb(0,128,0)' \
    -morphology Erode Square:3 -format '%@' info:)
[[ $box =~ ^606x504\+([0-9]+)\+([0-9]+)$ ]] || fail "no 612 x 510 play area on the screen ($box)"
ox=$((BASH_REMATCH[1] - 3))
oy=$((BASH_REMATCH[2] - 3))
while read -r x y; do
    xdotool mousemove $((ox + x)) $((oy + y)) click 1
    sleep 0.05
done <"$clicks"
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^ゲームオーバー$' | head -n 1) || true
sleep 0.5
import -window root "$shot"
[ -n "$box" ] || fail "no win box after the last pair"
xdotool key Return
sleep 0.5
kill $game
wait $game 2>/dev/null || true
