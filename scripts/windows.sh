#!/usr/bin/env bash
# The Windows stage: cross-builds build-win/ (or the folder given) with mingw-w64, runs its tests
# under Wine on a virtual X display (for the tests that open windows), and makes the zip for
# players in build-win/package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-win}

BUILD_TYPE=${BUILD_TYPE:-Release} "$root/scripts/build.sh" "$dir" \
    --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DPORAMINA_TESTS=ON

# The build's Wine prefix, made once (wine-run makes it on first use), and one Wine server with
# its services that stays up for the whole run rather than starting again for each test.
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all
"$dir/wine-run" --version >/dev/null
wineserver -p </dev/null >/dev/null 2>&1 || true # one may be up already
trap 'wineserver -k 2>/dev/null || true' EXIT
"$dir/wine-run" cmd /c exit >/dev/null

# A Wine program now and then ends at its start, before it has written anything, when many start
# at once (seen once in many runs: a table test that runs no Windows code of its own, 0.12 s, no
# output); such a test is run once more, and ctest's log keeps the failed run.
xvfb-run -a -s "-screen 0 1024x768x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --repeat until-pass:2

(cd "$dir" && cpack -G ZIP >/dev/null)
zip="$dir/package/poramina-$(sed -n 's/^project(poramina VERSION \([0-9.]*\).*/\1/p' \
    "$root/CMakeLists.txt")-windows-x64.zip"
echo "package: $zip"
unzip -l "$zip" | sed -n 's/^ *\([0-9]*\) .*  \(poramina-.*\)$/  \2 (\1 bytes)/p'
