#!/bin/sh
# Runs the scale tests of the Win32 windows in a copy of the windowed prefix whose screen has DPI
# dots per inch (LogPixels):
#   dpi.sh TEMPLATE_PREFIX PREFIX DPI TEST_PROGRAM SCREENSHOT_DIR
# PORAMINA_TEST_FILTER picks other tests than the scale tests (Dpi*); PORAMINA_TEST_DESKTOP=WxH runs
# them on a Wine desktop of that size with its taskbar, as a player's screen has one.
# Run under xvfb-run with a screen large enough for the windows at 200 % (2560 x 1600), which
# every Wine program of the run shares.
# Run from the game's folder. The screens the tests keep become SCREENSHOT_DIR/*-DPIdpi.png.
# The copy (some 700 MB) is removed when the tests end, so a run of them all needs room for one.
set -eu
template=$(realpath "$1")
prefix=$(realpath -m "$2")
dpi=$3
tests=$(realpath "$4")
shots=$(realpath -m "$5")

WINEPREFIX=$template wineserver -w
[ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
rm -rf "$prefix"
out=
finish() {
    [ -z "$out" ] || rm -f "$out"
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
    rm -rf "$prefix"
}
trap finish EXIT
cp -a --reflink=auto "$template" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
# Where Wine and Windows keep the screen's scale; Wine's reg may fail on its way out after its work
# is done, so the test itself checks the scale it sees.
for key in 'HKCU\Control Panel\Desktop' \
    'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || true
done
if [ -n "${PORAMINA_TEST_DESKTOP:-}" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d "$PORAMINA_TEST_DESKTOP" \
        /f >/dev/null 2>&1 || true
fi
wineserver -w
mkdir -p "$shots"
rm -f "$shots"/*-"$dpi"dpi.*

# The output goes through files of its own: Wine's services keep what they were given open.
out=$(mktemp)
status=0
PORAMINA_TEST_DPI=$dpi PORAMINA_SCREENSHOTS=$(winepath -w "$shots") \
    wine "$tests" --gtest_filter="${PORAMINA_TEST_FILTER:-Dpi*}" \
    </dev/null >"$out" 2>&1 || status=$?
cat "$out"
for bmp in "$shots"/*-"$dpi"dpi.bmp; do
    [ -f "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
exit $status
