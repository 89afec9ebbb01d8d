#!/usr/bin/env bash
# The game's command line, without a display: --version and --help answer in the terminal, any
# other argument is refused with the usage and exit status 2, and none of them opens a window.
#   options.sh GAME VERSION
set -uo pipefail
game=$1
version=$2
fail() { echo "$*"; exit 1; }
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" "$@" >"$out" 2>"$err"
    status=$?
}

run --version
[ $status -eq 0 ] && [ "$(cat "$out")" = "poramina $version" ] && [ ! -s "$err" ] ||
    fail "--version: status $status, printed \"$(cat "$out" "$err")\""
for help in --help -h; do
    run "$help"
    [ $status -eq 0 ] && head -1 "$out" | grep -q '^usage: poramina ' && [ ! -s "$err" ] ||
        fail "$help: status $status, printed \"$(head -c 200 "$out" "$err")\""
done
for wrong in --bogus -x "" game --version\ 1 "--help --version"; do
    # shellcheck disable=SC2086 # the last two cases are two arguments each
    if [[ $wrong == *" "* ]]; then run $wrong; else run "$wrong"; fi
    [ $status -eq 2 ] && [ ! -s "$out" ] && head -1 "$err" | grep -q '^usage: poramina ' ||
        fail "\"$wrong\": status $status, printed \"$(head -c 200 "$out" "$err")\""
done
# Without arguments the game starts as ever: here it finds no display.
run
[ $status -eq 1 ] && grep -q 'no display' "$err" || fail "no arguments: status $status"
echo "options answered"
