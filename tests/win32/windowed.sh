#!/bin/sh
# Runs one windowed step of the tests on its own X server, in the windowed Wine prefix:
#   windowed.sh WINE_PREFIX COMMAND...
# Wine ties its desktop to the X display of the first program of a wineserver session, so a step
# starts only once the server of the step before, on a display now gone, has ended.
set -e
prefix=$1
shift
if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix wineserver -w
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
