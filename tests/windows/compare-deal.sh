#!/bin/sh
# The deal tool built for Windows, run under Wine, against the same tool built for this machine:
# for every line of the table below both run in one folder with the same arguments, and what each
# writes to its standard output and error, and its exit code, must be the same byte for byte.
# The only thing set aside is the time that --check reports.
#
#   compare-deal.sh LINUX_TOOL MAKE_LAYOUT WINE_RUN WINDOWS_TOOL DRAGON LAYOUT_SOURCES WORK_FOLDER
set -eu
linux_tool=$1 make_layout=$2 wine_run=$3 windows_tool=$4 dragon=$5 sources=$6 work=$7

rm -rf "$work"
mkdir -p "$work/配置 ファイル" "$work/folder.pzl"
cd "$work"
cp "$dragon" dragon.pzl
cp "$dragon" "配置 ファイル/龍 の 配置.pzl"
for source in "$sources"/*.txt; do
    "$make_layout" "$source" "$(basename "$source" .txt).pzl"
done
head -c 17000 dragon.pzl >short.pzl

# One case a line: the arguments as the shell would split them.
cases='# traces
dragon.pzl 1
dragon.pzl 2
dragon.pzl 3
dragon.pzl 100
dragon.pzl 4096
dragon.pzl 65535
dragon.pzl 123456
dragon.pzl 999999
dragon.pzl 1000000
flat.pzl 1
flat.pzl 77777
flat.pzl 1000000
pyramid.pzl 1
pyramid.pzl 31415
pyramid.pzl 500000
"配置 ファイル/龍 の 配置.pzl" 42
--check dragon.pzl 1 2000
--check flat.pzl 999001 1000000
--check pyramid.pzl 1 1000
# refusals
(none)
dragon.pzl
dragon.pzl 0
dragon.pzl 1000001
dragon.pzl -5
dragon.pzl 5x
dragon.pzl x
dragon.pzl 1 2
missing.pzl 1
folder.pzl 1
short.pzl 1
count143.pzl 1
--check dragon.pzl 5 4
--check dragon.pzl 1
--check count143.pzl 1 2'

# The time that --check reports is the one thing set aside.
untimed() {
    sed 's/ in [0-9][0-9]*\.[0-9][0-9] s$/ in (time) s/' "$1" >"$1.untimed"
}

# Runs one tool (the rest of the command line) on the arguments in $args, into files named $side.*.
run() {
    side=$1
    shift
    status=0
    eval "set -- \"\$@\" $args"
    "$@" <"/dev/null" >"$side.out" 2>"$side.err" || status=$?
    echo "$status" >"$side.status"
}

: >cases
: >failures
expected=0
echo "$cases" | while IFS= read -r args; do
    case "$args" in
        "# traces") expected=0 && continue ;;
        "# refusals") expected=2 && continue ;;
        "(none)") args= ;;
    esac
    run linux "$linux_tool"
    run windows "$wine_run" "$windows_tool"
    # Two tools that fail alike would agree too: each case ends as its group says.
    if [ "$(cat linux.status)" != "$expected" ] || { [ ! -s linux.out ] && [ ! -s linux.err ]; }; then
        echo "poramina-deal $args: exit code $(cat linux.status), not $expected"
        echo "$args" >>failures
    fi
    for part in out err status; do
        untimed "linux.$part"
        untimed "windows.$part"
        if ! cmp -s "linux.$part.untimed" "windows.$part.untimed"; then
            echo "differs in $part: poramina-deal $args"
            diff "linux.$part.untimed" "windows.$part.untimed" | head -6
            echo "$args" >>failures
        fi
    done
    echo "$args" >>cases
done

echo "$(wc -l <cases) cases compared, $(sort -u failures | wc -l) differ"
[ ! -s failures ]
