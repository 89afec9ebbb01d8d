#!/usr/bin/env bash
# Runs ./run in a copy of its scripts with stand-ins for dpkg, cmake, the game and Wine, which
# note what they were asked: without a display ./run says so in one line before it installs or
# builds anything; with one it builds just the game and its layout and starts the game from the
# folder of its layout.
#   run_script.sh SOURCE_FOLDER
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/build/bin" "$tree/build-win/bin" "$work/stubs"
cp "$source/run" "$tree/"
cp "$source/scripts/deps.sh" "$source/scripts/build.sh" "$tree/scripts/"
log="$work/log"
: >"$log"
stub() {
    printf '#!/usr/bin/env bash\n%s\n' "$2" >"$1"
    chmod +x "$1"
}
# Every package is there, and so is the locale.
stub "$work/stubs/dpkg-query" 'echo "dpkg-query $*" >>'"$log"'
for p in "$@"; do [[ $p == -* ]] || echo "$p install ok installed"; done'
stub "$work/stubs/locale" 'echo ja_JP.utf8'
stub "$work/stubs/apt-get" 'echo "apt-get $*" >>'"$log"'; exit 1'
stub "$work/stubs/cmake" 'echo "cmake $*" >>'"$log"
stub "$tree/build/bin/poramina" 'echo "poramina in ${PWD##*/}" >>'"$log"
touch "$tree/build-win/bin/poramina.exe"
stub "$tree/build-win/wine-run" 'echo "wine-run $* in ${PWD##*/}" >>'"$log"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/stubs:$PATH" "$@"; }

for option in "" --windows; do
    status=0
    run "$tree/run" $option >"$work/out" 2>"$work/err" || status=$?
    [ $status -eq 1 ] || fail "./run $option without a display: exit status $status"
    [ "$(cat "$work/err")" = "./run: no display to show the game on (DISPLAY is not set)" ] ||
        fail "./run $option without a display said: $(cat "$work/err" "$work/out")"
    [ ! -s "$work/out" ] && [ ! -s "$log" ] ||
        fail "./run $option without a display went on: $(cat "$work/out" "$log")"
done

builds() { grep '^cmake --build' "$log"; }
# The packages asked for: only what the game needs, none of the tests' or the other platforms'.
asked() { grep '^dpkg-query' "$log" | tr ' ' '\n' | grep -v -e '^-' -e '^dpkg-query$' -e '^\$' | sort -u; }
configured() { grep '^cmake -S' "$log"; }
run DISPLAY=:99 "$tree/run" >/dev/null
[ "$(builds)" = "cmake --build build -j $(nproc) --target poramina --target poramina-deal --target dragon_layout" ] ||
    fail "./run built: $(builds)"
for package in cmake g++ qt6-base-dev fonts-ipafont-gothic; do
    asked | grep -qxF "$package" || fail "./run did not ask for $package"
done
for package in wine64 emscripten chromium clang libgtest-dev libbenchmark-dev lintian wixl; do
    asked | grep -qxF "$package" && fail "./run asked for $package, which the game does not need"
done
configured | grep -q -- '-DPORAMINA_TESTS=OFF -DPORAMINA_BENCH=OFF' ||
    fail "./run configured the tests: $(configured)"
[ "$(tail -n 1 "$log")" = "poramina in bin" ] || fail "./run did not start build/bin/poramina"
grep -q '^apt-get' "$log" && fail "./run installed packages that are there"

: >"$log"
run DISPLAY=:99 "$tree/run" --windows >/dev/null
[ "$(builds)" = "cmake --build build-win -j $(nproc) --target poramina --target poramina-deal --target dragon_layout" ] ||
    fail "./run --windows built: $(builds)"
asked | grep -qxF wine64 || fail "./run --windows did not ask for Wine"
for package in emscripten chromium qt6-base-dev libgtest-dev; do
    asked | grep -qxF "$package" && fail "./run --windows asked for $package"
done
[ "$(tail -n 1 "$log")" = "wine-run ./poramina.exe in bin" ] || fail "./run --windows did not start the game"
echo "./run checks the display first and builds only the game"
