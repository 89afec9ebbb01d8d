#!/bin/sh
# Writers of the Linux build and of the Windows build (under Wine) on one results file. Both take
# the same lock: a lock held by either keeps the other out, the lock file stays when a Windows
# writer lets go, so that two Linux writers still exclude each other afterwards, and games that
# processes of both builds end at the same moments all count, each once.
#
#   shared-results.sh LINUX_WRITER WINE_RUN WINDOWS_WRITER WORK_FOLDER
set -eu
linux=$1 wine_run=$2 windows=$3 work=$4

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
file=$work/score.ini
lock=$work/.score.ini.lock

# Whatever a failed check leaves waiting is let go.
finish() {
    for ready in "$work"/[lw][0-9].ready; do
        [ ! -e "$ready" ] || touch "${ready%.ready}.release"
    done
    touch "$work/go"
    wait
}
trap finish EXIT
fail() {
    printf "FAIL: %s\n" "$*" >&2
    exit 1
}
# The name under which a Windows program sees a file of this machine (Wine's drive Z: is /).
win() { printf 'Z:%s' "$1" | tr / '\\'; }
wait_for() {
    tries=0
    while [ ! -e "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 3000 ] || fail "$1 did not appear"
        sleep 0.01
    done
}
linux_try() { "$linux" try "$file" "$1"; }
windows_try() { "$wine_run" "$windows" try "$(win "$file")" "$1" | tr -d '\r'; }
# hold BUILD NAME: that build's writer takes the lock and keeps it until release NAME.
hold() {
    if [ "$1" = linux ]; then
        "$linux" hold "$file" "$work/$2.ready" "$work/$2.release" &
    else
        "$wine_run" "$windows" hold "$(win "$file")" "$(win "$work/$2.ready")" \
            "$(win "$work/$2.release")" &
    fi
    wait_for "$work/$2.ready"
}
release() { touch "$work/$1.release"; }
play() { # play BUILD GAMES SEED NAME [FILE]
    if [ "$1" = linux ]; then
        "$linux" play "${5:-$file}" "$2" "$3" "$work/go" "$work/$4.log"
    else
        "$wine_run" "$windows" play "$(win "${5:-$file}")" "$2" "$3" "$(win "$work/go")" \
            "$(win "$work/$4.log")"
    fi
}

start() { printf '[SCORE]\nWIN=10\nLOSE=20\nWSTREAK=3\nLSTREAK=4\nNOW=-2\n' >"$1"; }
start "$file"

# A lock held by either build keeps the other build out.
hold linux l1
[ "$(windows_try 300)" = busy ] || fail "a Windows writer took the lock that Linux holds"
release l1
wait
hold windows w1
[ "$(linux_try 300)" = busy ] || fail "a Linux writer took the lock that Windows holds"
release w1
wait
[ "$(linux_try 300)" = taken ] || fail "the lock was not free once both let go"

# A Windows writer that saves while Linux holds the lock waits for it, and leaves the lock file
# in place: two Linux writers still exclude each other after it.
touch "$work/go"
hold linux l2
play windows 1 7 waiting &
waiting=$!
sleep 1 # for Wine to start the writer, which then waits within its bound of 3 s
[ "$(linux_try 200)" = busy ] || fail "the lock was free while Linux held it"
[ ! -e "$work/waiting.log" ] || fail "the Windows writer did not wait for the lock"
release l2
wait "$waiting" || fail "the Windows writer's game was not saved: $(cat "$work/waiting.log")"
wait
[ -f "$lock" ] || fail "the lock file went with the Windows writer's release"
hold linux l3
[ "$(linux_try 200)" = busy ] || fail "two Linux writers held the lock at once"
release l3
wait

# together WINDOWS_FILE LINUX_FILE_1 LINUX_FILE_2: one Windows writer and two Linux writers, each
# through its name of the results file, end their games at the same moments. WIN + LOSE after a
# game tells its place in the order in which the games reached the file: a lost game shows as two
# games in one place. Played one after the other in that order, the games must give what each
# writer saw, and the file must hold what the last one gave.
games=50
together() {
    rm -f "$work/go" "$work"/*.log "$work"/*.log.ready
    play windows $games 3 windows "$1" &
    windows_writer=$!
    play linux $games 1 linux-1 "$2" &
    linux_1=$!
    play linux $games 2 linux-2 "$3" &
    linux_2=$!
    for log in windows linux-1 linux-2; do wait_for "$work/$log.log.ready"; done
    touch "$work/go"
    status=0
    for writer in $windows_writer $linux_1 $linux_2; do
        wait "$writer" || status=$?
    done
    [ "$status" -eq 0 ] || fail "a writer failed: $(cat "$work"/*.log)"
    for log in windows linux-1 linux-2; do
        [ "$(wc -l <"$work/$log.log")" -eq $games ] || fail "$log logged other than $games games"
    done
    expected=$(cat "$work/windows.log" "$work/linux-1.log" "$work/linux-2.log" | awk '
        { place = $2 + $3 - 30
          if (place in game) { print "two games in place " place > "/dev/stderr"; bad = 1 }
          game[place] = $0; count++ }
        END {
            win = 10; lose = 20; wstreak = 3; lstreak = 4; now = -2
            for (p = 1; p <= count; p++) {
                if (!(p in game)) { print "no game in place " p > "/dev/stderr"; bad = 1; continue }
                split(game[p], f, " ")
                if (f[1] == "W") { win++; now = now >= 0 ? now + 1 : 1; if (now > wstreak) wstreak = now }
                else { lose++; now = now > 0 ? -1 : now - 1; if (-now > lstreak) lstreak = -now }
                seen = f[2] " " f[3] " " f[4] " " f[5] " " f[6]
                want = win " " lose " " wstreak " " lstreak " " now
                if (seen != want) { print "place " p ": " seen " instead of " want > "/dev/stderr"; bad = 1 }
            }
            print win " " lose " " wstreak " " lstreak " " now
            exit bad
        }') || fail "games were lost or counted twice"
    stored=$(tr -d '\r' <"$1" | sed -n 's/^\(WIN\|LOSE\|WSTREAK\|LSTREAK\|NOW\)=//p' | tr '\n' ' ')
    [ "$stored" = "$expected " ] || fail "the file holds $stored, not $expected"
    # The Windows writer's games must really have met the others' in the file.
    switches=$(awk '{ place = $2 + $3; if (NR > 1 && place != last + 1) n++; last = place }
                    END { print n + 0 }' "$work/windows.log")
    echo "[ figures ] 3 writers (1 under Wine), $games games each; the Windows writer's games" \
        "were met by others' $switches times"
    [ "$switches" -gt 0 ] || fail "the Windows writer played alone"
}

# All three in one folder.
start "$file"
together "$file" "$file" "$file"
[ -f "$lock" ] || fail "the lock file is gone"
for left in "$work"/.*; do
    case $left in "$work/." | "$work/.." | "$lock") ;; *) fail "$left was left behind" ;; esac
done

# Two folders whose results files are one file under two names: the Windows writer and one Linux
# writer through one name, the other Linux writer through the other.
mkdir "$work/a" "$work/b"
start "$work/a/score.ini"
ln "$work/a/score.ini" "$work/b/score.ini"
together "$work/a/score.ini" "$work/a/score.ini" "$work/b/score.ini"
[ "$(stat -c %h "$work/a/score.ini")" -eq 2 ] || fail "the two names became two files"
echo "every game counted once"
