#!/usr/bin/env bash
# The real games on one X server: the Linux build and poramina.exe under Wine, driven by the
# keyboard and the pointer alone. Both select the same game by its number and rest the pointer on
# the same tile; their play areas must then be the same pixels. The Windows game then runs from a
# folder with Japanese characters and a space in its name, removes a pair, is abandoned (a loss in
# score.ini beside it), and shows its menu, dialogs and boxes for screenshots.
#   end_to_end.sh WINDOWS_BIN LINUX_GAME WINE_RUN OUT_DIR
# Run under xvfb-run. Screenshots go to OUT_DIR.
set -euo pipefail
win_bin=$(realpath "$1")
linux_game=$(realpath "$2")
wine_run=$(realpath "$3")
out=$(realpath -m "$4")

game=12345
# The first pair of game 12345's deal, free from the start: the middles of their top surfaces.
first=(204 252)
second=(289 194)

fail() { echo "end_to_end: $*" >&2; exit 1; }
[ -x "$linux_game" ] || fail "no Linux game at $linux_game (build it first: scripts/build.sh)"
mkdir -p "$out"
rm -f "$out"/*.png
# shellcheck source=../support/play.sh
. "$(dirname "$0")/../support/play.sh"

# The game selected, the pointer on the first tile, the play area cut out as NAME-area.png; the
# area's screen position is left in ox and oy.
deal_and_hover() { # NAME MAIN_WINDOW
    xdotool windowfocus --sync "$2" || true
    select_game "$2" "$game"
    shot "$1-dealt"
    read -r ox oy < <(area_origin "$1-dealt")
    pointer_at "$ox" "$oy" "${first[@]}"
    shot "$1-hover"
    crop_area "$1-hover" "$ox" "$oy" "$1-area"
}

# --- Linux ------------------------------------------------------------------------------------
xdotool mousemove 0 0
(cd "$(dirname "$linux_game")" && QT_QPA_PLATFORM= exec "./$(basename "$linux_game")") &
linux=$!
trap 'kill $linux 2>/dev/null || true' EXIT
window=$(wait_window '^ポラミナ$')
deal_and_hover linux "$window"
kill $linux
wait $linux 2>/dev/null || true
xdotool mousemove 0 0

# --- Windows ----------------------------------------------------------------------------------
play="$out/ポラミナ 実行"
rm -rf "$play"
mkdir -p "$play"
cp "$win_bin/poramina.exe" "$win_bin/dragon.pzl" "$play/"
(cd "$play" && exec "$wine_run" ./poramina.exe) &
windows=$!
trap 'kill $windows 2>/dev/null || true' EXIT
window=$(wait_window '^ポラミナ$')
app=$(windows_named '^poramina$')
shot windows-start
deal_and_hover windows "$window"

differing=$(compare -metric AE "$out/linux-area.png" "$out/windows-area.png" \
    "$out/area-difference.png" 2>&1 || true)
[ "$differing" = 0 ] || fail "the play areas differ in $differing pixels (area-difference.png)"
# The pointer rests on a free tile: the first preview slot shows its face.
slot_colours=$(convert "$out/windows-area.png" -crop 34x56+527+440 -format %k info:)
[ "$slot_colours" -gt 1 ] || fail "the preview slot is empty: the pointer found no free tile"
echo "play areas: the same 612 x 510 pixels, preview slot with $slot_colours colours"

# The pair removed by two clicks, the results, then the game abandoned: a loss.
click_at "$ox" "$oy" "${first[@]}"
click_at "$ox" "$oy" "${second[@]}"
shot windows-removed
xdotool key F4
wait_window '^成績$' >/dev/null
shot windows-results
xdotool key alt+F4
wait_gone '^成績$'
xdotool mousemove "$((ox + 20))" "$((oy - 10))" click 1
shot windows-menu
xdotool key Escape Escape
xdotool key F2
wait_window '^確認$' >/dev/null
shot windows-question
xdotool key Return # はい, the default
wait_gone '^確認$'
# The loss is written once the box has closed, which X may report a moment earlier.
for _ in $(seq 100); do
    grep -qs '^LOSE=1' "$play/score.ini" && break
    sleep 0.1
done
grep -qs '^LOSE=1' "$play/score.ini" || fail "no loss in $play/score.ini"
echo "score.ini beside the game: $(tr '\r\n' '  ' <"$play/score.ini")"

# The results dialog under the keyboard: Tab, Tab, Enter, Enter and Esc neither erase nor close;
# the focus is back on OK, which Space presses.
xdotool key F4
wait_window '^成績$' >/dev/null
sleep 0.3
xdotool key --delay 100 Tab Tab Return Return Escape
sleep 0.5
xdotool search --onlyvisible --name '^成績$' >/dev/null || fail "a key closed the results dialog"
grep -qs '^LOSE=1' "$play/score.ini" || fail "the keys erased the results"
xdotool key space
wait_gone '^成績$'

# Select again, the dialog closed by its close box: the bare caption and the empty area.
xdotool key F3
wait_window '^確認$' >/dev/null
xdotool key Return
wait_window '^ゲーム番号入力$' >/dev/null
shot windows-number-dialog
xdotool key alt+F4
wait_caption "$window" '^ポラミナ$'

# Without dragon.pzl in the current folder, Start shows the error box.
mv "$play/dragon.pzl" "$play/dragon.pzl.away"
xdotool key F2
error_box=$(wait_new_window '^poramina$' "$app")
shot windows-error
xdotool key Return
wait_closed "$error_box"
mv "$play/dragon.pzl.away" "$play/dragon.pzl"
kill -0 $windows || fail "the game ended by itself"

# Closing asks about the board that the failed start left; Yes ends the program.
xdotool key alt+F4
wait_window '^確認$' >/dev/null
xdotool key Return
for _ in $(seq 100); do
    kill -0 $windows 2>/dev/null || break
    sleep 0.1
done
kill -0 $windows 2>/dev/null && fail "the game did not end after its window closed"
wait $windows || fail "the game ended with status $?"
trap - EXIT
echo "screenshots in $out"
