#!/usr/bin/env bash
# The Debian package DEB as a packager and a player meet it: lintian, desktop-file-validate and
# appstreamcli find nothing wrong; it holds the files of the system layout. As root, on a machine without poramina installed, it is then installed with dpkg; an
# ordinary user starts the game from the menu entry's command in /, wins a game by clicks under
# Xvfb and finds the result in their own data folder; dpkg -r removes every installed file and
# leaves the result. Last, as root, an install from BUILD (the tree of the Linux tests, whose
# web-probe gives the clicks of a game's solution) into a folder of that user is refused.
#   debian-package.sh DEB BUILD OUT_DIR
set -euo pipefail
deb=$(realpath "$1")
build=$(realpath "$2")
out=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "debian-package: $*" >&2; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$out"

version=$(sed -n 's/^project(poramina VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$(basename "$deb")" = "poramina_${version}_amd64.deb" ] || fail "$deb is not named for $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# lintian: no error and no warning; what is left is listed.
tags=$(lintian --display-info --no-tag-display-limit "$deb" 2>/dev/null | grep -E '^[EWIP]: ' || true)
[ -z "$tags" ] || sed 's/^/  lintian /' <<<"$tags"
! grep -qE '^[EW]: ' <<<"$tags" || fail "lintian reports errors or warnings"

contents="$work/contents"
dpkg-deb -x "$deb" "$contents"
for file in usr/games/poramina usr/games/poramina-deal usr/share/poramina/dragon.pzl \
    usr/share/applications/org.poramina.poramina.desktop \
    usr/share/metainfo/org.poramina.poramina.metainfo.xml \
    usr/share/man/man6/poramina.6.gz usr/share/man/man6/poramina-deal.6.gz \
    usr/share/doc/poramina/copyright usr/share/doc/poramina/changelog.gz; do
    [ -f "$contents/$file" ] || fail "the package holds no /$file"
done
for size in 16 32 48 64 128 256 512; do
    icon="$contents/usr/share/icons/hicolor/${size}x${size}/apps/poramina.png"
    [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x$size" ] ||
        fail "no ${size} px icon in the package"
done
desktop-file-validate "$contents/usr/share/applications/org.poramina.poramina.desktop" ||
    fail "desktop-file-validate refuses the menu entry"
appstreamcli validate --no-net --pedantic \
    "$contents/usr/share/metainfo/org.poramina.poramina.metainfo.xml" >"$work/appstream" 2>&1 ||
    { cat "$work/appstream"; fail "appstreamcli refuses the metainfo"; }
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-ipafont-gothic libqt6widgets6 libc6; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
[ "$("$contents/usr/games/poramina" --version)" = "poramina $version" ] ||
    fail "the packaged game does not answer --version"

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the package was checked but not installed"
    exit 0
fi
if dpkg-query -W -f='${Status}' poramina 2>/dev/null | grep -q 'installed'; then
    echo "poramina is installed on this machine already: the package was not installed over it"
    exit 0
fi

player=poramina-player
id "$player" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$player"
home=$(getent passwd "$player" | cut -d: -f6)
rm -rf "$home/.local/share/poramina"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
installed=true
remove_package() { if $installed; then dpkg -r poramina >/dev/null 2>&1 || true; fi; cleanup; }
trap remove_package EXIT

exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.poramina.poramina.desktop)
game=77
clicks="$work/clicks"
(cd "$build/bin" && ./web-probe game $game solve) | sed -n 's/^click //p' >"$clicks"
[ "$(wc -l <"$clicks")" -eq 144 ] || fail "web-probe gave $(wc -l <"$clicks") clicks, not 144"
chmod 644 "$clicks"
cp "$root/tests/packaging/play-installed.sh" "$root/tests/support/play.sh" "$work/"
chmod -R a+rX "$work"
# The player may not be able to enter OUT_DIR (a build tree in a folder only root may open), so
# the screenshot is taken into a folder of the player's and copied from there.
shots="$work/shots"
mkdir "$shots"
chown "$player" "$shots"
(cd / && runuser -u "$player" -- env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
    LANG=C.UTF-8 xvfb-run -a -s "-screen 0 1024x768x24" \
    bash "$work/play-installed.sh" "$exec_line" $game "$clicks" "$shots/installed-won.png") ||
    fail "the installed game was not won by clicks"
cp "$shots/installed-won.png" "$out/"

results="$home/.local/share/poramina/score.ini"
[ -f "$results" ] || fail "no $results after a win"
grep -qx 'WIN=1' "$results" || fail "$results holds $(tr '\n' ' ' <"$results")"
[ "$(stat -c %U "$results")" = "$player" ] || fail "$results is not the player's"
[ ! -e /usr/share/poramina/score.ini ] && [ ! -e /usr/games/score.ini ] ||
    fail "the installed game wrote its results beside itself"

files=$(dpkg-query -L poramina)
dpkg -r poramina >/dev/null
installed=false
while read -r file; do
    [ -d "$file" ] || [ ! -e "$file" ] || fail "dpkg -r left $file"
done <<<"$files"
[ -f "$results" ] || fail "dpkg -r took the player's results"
echo "installed, won as $player (results in $results), removed"

# As root, an install into a folder of another account is refused before anything is put there.
target="$home/.local/opt/poramina"
rm -rf "$target"
if cmake --install "$build" --prefix "$target" >"$work/sudo.log" 2>&1; then
    fail "root installed into $target, a folder of $player"
fi
grep -q "another account's" "$work/sudo.log" || { cat "$work/sudo.log"; fail "no clear refusal"; }
[ ! -e "$target" ] || fail "the refused install left $target"
echo "root's install into $player's folder refused"
