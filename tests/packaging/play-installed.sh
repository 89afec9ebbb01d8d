#!/usr/bin/env bash
# Run under xvfb-run as the player: starts the game with the menu entry's command from the current
# folder, selects game NUMBER, gives it the clicks of CLICKS (one "X Y" of the play area a line),
# closes the win box and quits. SCREENSHOT shows the win box.
#   play-installed.sh COMMAND NUMBER CLICKS SCREENSHOT
set -euo pipefail
command=$1
number=$2
clicks=$3
out=$(dirname "$4")
name=$(basename "$4" .png)
fail() { echo "play-installed: $*" >&2; exit 1; }
# shellcheck source=../support/play.sh
. "$(dirname "$0")/play.sh"

$command &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT
window=$(wait_window '^ポラミナ$')
xdotool windowfocus --sync "$window" || true
sleep 0.5
select_game "$window" "$number"
shot "$name"
read -r ox oy < <(area_origin "$name")
while read -r x y; do
    xdotool mousemove $((ox + x)) $((oy + y)) click 1
    sleep 0.05
done <"$clicks"
wait_window '^ゲームオーバー$' >/dev/null
shot "$name"
xdotool key Return
sleep 0.5
kill $game
wait $game 2>/dev/null || true
