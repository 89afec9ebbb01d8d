#!/bin/sh
# Sets up the Wine prefix of the build as a Japanese player's Windows looks to the game:
#   prefix.sh WINE_RUN
# The dialogs' font "ＭＳ Ｐゴシック" comes with a Japanese Windows; here the IPA P Gothic font stands
# in for it under that name. Without a window manager on the X server, Wine draws the title bars
# and frames itself, as Windows does, and does not wait for one to take or release its windows.
# Wine's reg now and then fails on its way out after its work is done (ld.so: dl-fini.c), so what
# counts is what the registry holds afterwards, read back.
wine_run=$1
font_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
x11_key='HKCU\Software\Wine\X11 Driver'

holds() { # KEY NAME VALUE
    "$wine_run" reg query "$1" /v "$2" 2>/dev/null | grep -q "$3"
}

for _ in 1 2 3; do
    "$wine_run" reg add "$font_key" /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic' /f >/dev/null 2>&1
    "$wine_run" reg add "$x11_key" /v Decorated /d N /f >/dev/null 2>&1
    "$wine_run" reg add "$x11_key" /v Managed /d N /f >/dev/null 2>&1
    if holds "$font_key" 'ＭＳ Ｐゴシック' IPAPGothic && holds "$x11_key" Decorated N &&
        holds "$x11_key" Managed N; then
        echo "prefix ready: ＭＳ Ｐゴシック = IPAPGothic, Wine's own window frames"
        exit 0
    fi
done
echo "prefix.sh: the registry settings did not take" >&2
exit 1
