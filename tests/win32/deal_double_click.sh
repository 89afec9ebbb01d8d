#!/bin/sh
# poramina-deal.exe as a double click in Explorer starts it: on a console of its own, with no
# arguments. It shows its usage and waits for a key; from a shell it reports wrong arguments at
# once, as always.
#   deal_double_click.sh WINE_PREFIX DEAL_EXE SCREENSHOT
# Run on an X server of its own (windowed.sh): the console is a window there.
set -u
export WINEPREFIX=$1 WINEDEBUG=-all
deal=$(realpath "$2")
shot=$(realpath -m "$3")
cd "$(dirname "$deal")"
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# From a shell, directly and through cmd: the error, status 2, no wait.
for shell in "" "cmd /c"; do
    status=0
    timeout 60 wine $shell "$(basename "$deal")" </dev/null >"$work/out" 2>&1 || status=$?
    grep -q "wrong arguments" "$work/out" || fail "from a shell ($shell): $(cat "$work/out")"
    [ "$status" = 2 ] || fail "from a shell ($shell): status $status"
done

# As Explorer starts it: start makes it a console of its own.
(
    status=0
    wine start /wait "$(basename "$deal")" </dev/null >/dev/null 2>&1 || status=$?
    echo "$status" >"$work/status"
) &
window=
for _ in $(seq 60); do
    window=$(xdotool search --onlyvisible --name 'poramina-deal' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || fail "no console window came up"
sleep 3
[ ! -f "$work/status" ] || fail "it ended without waiting for a key (status $(cat "$work/status"))"
mkdir -p "$(dirname "$shot")"
import -window root "$shot"
xdotool key --window "$window" space
for _ in $(seq 40); do
    [ -f "$work/status" ] && break
    sleep 0.5
done
[ -f "$work/status" ] || fail "a key did not close it"
echo "usage shown until a key, then status $(cat "$work/status"); screen in $shot"
