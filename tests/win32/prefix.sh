#!/bin/sh
# Sets up the Wine prefix of the build as a Japanese player's Windows looks to the game:
#   prefix.sh WINE_RUN
# The dialogs' font "ＭＳ Ｐゴシック" comes with a Japanese Windows; here the IPA P Gothic font stands
# in for it under that name. Without a window manager on the X server, Wine draws the title bars
# and frames itself, as Windows does, and does not wait for one to take or release its windows.
set -e
wine_run=$1
"$wine_run" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic' /f >/dev/null
"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
"$wine_run" reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 'ＭＳ Ｐゴシック'
