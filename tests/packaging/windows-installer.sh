#!/usr/bin/env bash
# The Windows installer as a player uses it, under Wine in a prefix of its own:
#   windows-installer.sh BUILD_WIN_DIR [MSI]
# Tests MSI (by default the installer that the "msi" target builds in BUILD_WIN_DIR, a Windows
# build made by scripts/windows.sh or scripts/release.sh, whose programs MSI holds), with one of a
# higher version that the "msi-upgrade-test" target builds there:
#   - installs with msiexec /i ... /qn: the files lie in %LOCALAPPDATA%\Programs\poramina and the
#     Start menu has the shortcut "poramina" to poramina.exe, working in that folder;
#   - starts the game as the shortcut does, plays a game to the end by clicks and sees the win in
#     score.ini in the install folder;
#   - installs the higher version over it: the programs carry the new version, score.ini is kept,
#     and the older installer then refuses to go over the newer;
#   - uninstalls with msiexec /x: the program's files and the shortcut are gone, score.ini stays.
# Runs itself on an X server of its own (xvfb-run). Prints one line for a failure and exits 1.
set -euo pipefail
if [ -z "${PORAMINA_INSTALLER_TEST_DISPLAY:-}" ]; then
    PORAMINA_INSTALLER_TEST_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "windows-installer: $*" >&2; exit 1; }
[ $# -eq 1 ] || [ $# -eq 2 ] || fail "usage: windows-installer.sh BUILD_WIN_DIR [MSI]"
build=$(realpath "$1")
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a build folder"
version=$(cache_value CMAKE_PROJECT_VERSION)
next=$(cache_value PORAMINA_UPGRADE_TEST_VERSION)
[ -n "$version" ] && [ -n "$next" ] || fail "$build is not a Windows build of poramina"
msi="$build/package/poramina-$version-x64.msi"
targets=(msi msi-upgrade-test)
if [ $# -eq 2 ]; then
    [ -f "$2" ] || fail "no installer $2"
    msi=$(realpath "$2")
    targets=(msi-upgrade-test)
fi
next_msi="$build/upgrade-test/poramina-$next-x64.msi"
# The test's Wine prefix and files, in the build folder, removed at the end.
work=$(mktemp -d "$build/installer-test.XXXXXX")
log="$work/build.log"
game_pid=""
cleanup() {
    [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
    [ "${WINEPREFIX:-}" != "$work/prefix" ] || wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cmake --build "$build" --target "${targets[@]}" >"$log" 2>&1 ||
    fail "building the installers failed: $(grep -m 1 -iE 'error|fail' "$log" || tail -n 1 "$log")"

# Per user, so without an administrator: no ALLUSERS, and the summary's word count says that the
# package needs no elevation (bit 3), which is what keeps Windows from asking for one. Wine asks
# for none in any case, so this is read from the package itself.
if msiinfo export "$msi" Property | grep -q '^ALLUSERS'; then
    fail "the installer sets ALLUSERS: an install for all users"
fi
word_count=$(msiinfo suminfo "$msi" 2>/dev/null | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ -n "$word_count" ] && (((word_count & 8) != 0)) ||
    fail "the installer does not say that it needs no elevation (word count ${word_count:-none})"

# The screenshots stay in the build folder.
out="$build/screenshots/installer"
mkdir -p "$out"
rm -f "$out"/*.png
# shellcheck source=../support/play.sh
. "$here/../support/play.sh"

# A copy of the windowed tests' prefix (a Japanese player's Windows, made by the win32_prefix
# test), or one made here in the same way where the build has none.
template="$build/wineprefix-windowed"
if [ -f "$template/.made" ]; then
    WINEPREFIX=$template wineserver -w
    cp -a "$template" "$work/prefix"
else
    WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i \
        >/dev/null 2>&1 || fail "wineboot could not make a Wine prefix"
    WINEPREFIX="$work/prefix" wineserver -w
    WINEPREFIX="$work/prefix" WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
        "$here/../win32/prefix.sh" wine >/dev/null || fail "the Wine prefix could not be set up"
fi
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# No .NET or HTML engine to offer, and no menu entries of the Linux desktop for Wine's shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's services keep the files they were given open, so every Windows program writes into files
# of its own, passed on when it ends.
windows() { # PROGRAM ARGUMENTS...: its output, and its status
    local status=0
    wine "$@" </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?
    tr -d '\r' <"$work/stdout"
    return $status
}
windows_path() { winepath -w "$1" 2>/dev/null; }
unix_path() { winepath -u "$1" 2>/dev/null; }
same_path() { # WINDOWS_PATH WINDOWS_PATH: the same, in any case, with or without a final \
    local a=${1%\\} b=${2%\\}
    [ "${a,,}" = "${b,,}" ]
}
msiexec() { # ARGUMENTS...
    windows msiexec "$@" >/dev/null || fail "msiexec $* ended with status $?"
}

local_app_data=$(windows cmd /c 'echo %LOCALAPPDATA%')
app_data=$(windows cmd /c 'echo %APPDATA%')
install_win="$local_app_data\\Programs\\poramina"
install=$(unix_path "$install_win")
shortcut="$(unix_path "$app_data")/Microsoft/Windows/Start Menu/Programs/poramina.lnk"
files=(poramina.exe poramina-deal.exe dragon.pzl README.txt LICENSE.txt)

# --- Install ----------------------------------------------------------------------------------
msiexec /i "$(windows_path "$msi")" /qn
for file in "${files[@]}"; do
    [ -f "$install/$file" ] || fail "not installed: $install_win\\$file"
done
for file in poramina.exe poramina-deal.exe dragon.pzl; do
    source_dir="$build/bin"
    cmp -s "$source_dir/$file" "$install/$file" || fail "the installed $file is not the build's"
done
[ -f "$shortcut" ] || fail "no Start menu shortcut poramina.lnk"
{ read -r target; read -r working_dir; } < <(python3 "$here/shell-link.py" "$shortcut")
same_path "$target" "$install_win\\poramina.exe" || fail "the shortcut's target is $target"
same_path "$working_dir" "$install_win" || fail "the shortcut's working folder is $working_dir"
# The programs' version everywhere: the version line and the version resource.
same_version() { # VERSION WHEN
    local line text numbers
    line=$(cd "$install" && windows ./poramina-deal.exe --version) ||
        fail "poramina-deal.exe --version ended with status $?"
    [ "$line" = "poramina $1" ] || fail "$2 poramina-deal.exe --version prints \"$line\""
    for program in poramina.exe poramina-deal.exe; do
        read -r text numbers < <(python3 "$here/pe-version.py" "$install/$program")
        [ "$text $numbers" = "$1 ${1//./,},0" ] ||
            fail "$2 $program carries version $text ($numbers), not $1"
    done
}
same_version "$version" "installed,"
echo "installed $version into $install_win, shortcut to $target in $working_dir"

# --- Play -------------------------------------------------------------------------------------
# As Windows starts a shortcut: its target, in its working folder.
game=2026
deal=$(cd "$install" && windows ./poramina-deal.exe dragon.pzl "$game") ||
    fail "the installed poramina-deal.exe ended with status $?"
[ "$(sed -n '2,$p' <<<"$deal" | wc -l)" -eq 72 ] || fail "the installed deal tool printed no 72 pairs"
clicks=$(python3 "$here/click-points.py" <<<"$deal") || fail "no points to click for game $game"
(cd "$(unix_path "$working_dir")" && exec wine "$target" </dev/null >/dev/null 2>&1) &
game_pid=$!
window=$(wait_window '^ポラミナ$')
xdotool windowfocus --sync "$window" || true
select_game "$window" "$game"
shot dealt
read -r ox oy < <(area_origin dealt)
# Each pair in the order of the deal, which clears the board: a click on each tile, given to the
# X server in one go, which hands them to the game in their order.
moves=()
while read -r x1 y1 x2 y2; do
    moves+=(mousemove "$((ox + x1))" "$((oy + y1))" click 1 sleep 0.05
            mousemove "$((ox + x2))" "$((oy + y2))" click 1 sleep 0.05)
done <<<"$clicks"
xdotool "${moves[@]}"
shot cleared
wait_window '^ゲームオーバー$' >/dev/null
shot won
xdotool key Return
wait_gone '^ゲームオーバー$'
score="$install/score.ini"
for _ in $(seq 100); do
    grep -qs '^WIN=1' "$score" && break
    sleep 0.1
done
grep -qs '^WIN=1' "$score" || fail "no win in score.ini in the install folder"
xdotool key alt+F4
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end when its window was closed"
game_pid=""
cp "$score" "$work/score.ini"
echo "game $game won by clicks: $(tr '\r\n' '  ' <"$score")"

# --- Upgrade ----------------------------------------------------------------------------------
msiexec /i "$(windows_path "$next_msi")" /qn
for program in poramina.exe poramina-deal.exe; do
    cmp -s "$build/upgrade-test/bin/$program" "$install/$program" ||
        fail "after the upgrade $program is not the one of $next"
done
same_version "$next" "after the upgrade"
cmp -s "$work/score.ini" "$score" || fail "the upgrade changed or removed score.ini"
[ -f "$shortcut" ] || fail "the upgrade removed the shortcut"
echo "upgraded to $next: the programs carry $next, score.ini kept"
# The older installer does not go over the newer.
status=0
windows msiexec /i "$(windows_path "$msi")" /qn >/dev/null || status=$?
[ $status -ne 0 ] || fail "the installer of $version went over $next"
read -r text _ < <(python3 "$here/pe-version.py" "$install/poramina.exe")
[ "$text" = "$next" ] || fail "the refused installer of $version left poramina.exe at $text"
echo "the installer of $version refuses to go over $next (status $status)"

# --- Uninstall --------------------------------------------------------------------------------
msiexec /x "$(windows_path "$next_msi")" /qn
for file in "${files[@]}"; do
    [ ! -e "$install/$file" ] || fail "the uninstall left $file"
done
[ ! -e "$shortcut" ] || fail "the uninstall left the shortcut"
cmp -s "$work/score.ini" "$score" || fail "the uninstall changed or removed score.ini"
# The game's lock file stays beside score.ini, as the game's own file too.
left=$(LC_ALL=C ls -A "$install")
[ "$left" = $'.score.ini.lock\nscore.ini' ] ||
    fail "the uninstall left in the install folder: $(tr '\n' ' ' <<<"$left")"
echo "uninstalled: the program's files and the shortcut gone, score.ini and its lock file kept"
