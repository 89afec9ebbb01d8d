#!/usr/bin/env bash
# Installs the game as a player of a fresh account does, into a temporary folder and home: checks
# what lies in the folder and in the desktop menu, starts the game the way its menu entry does,
# and uninstalls it again. The build's own install record, install_manifest.txt, is left as it
# was. Run under xvfb-run.
#   installed.sh BUILD_FOLDER SMOKE_SCRIPT
set -euo pipefail
build=$1
smoke=$2
work=$(mktemp -d)
# cmake writes the record of an install of one component to install_manifest_COMPONENT.txt: the
# test's install goes to the default component, and its record is put back as it was.
record="$build/install_manifest_Unspecified.txt"
[ ! -e "$record" ] || cp -p "$record" "$work/record"
restore_record() {
    if [ -e "$work/record" ]; then mv "$work/record" "$record"; else rm -f "$record"; fi
    rm -rf "$work"
}
trap restore_record EXIT
players_record() { cat "$build/install_manifest.txt" 2>/dev/null || echo "(none)"; }
players_record_before=$(players_record)

fail() { echo "$*"; exit 1; }
install_into() { cmake --install "$build" --prefix "$1" --component Unspecified >/dev/null; }

export HOME="$work/home"
unset XDG_DATA_HOME
mkdir "$HOME"
menu="$HOME/.local/share/applications/poramina.desktop"
prefix="$work/a folder with spaces"
install_into "$prefix"

for file in poramina poramina-deal dragon.pzl poramina.png poramina.desktop uninstall.sh; do
    [ -e "$prefix/$file" ] || fail "missing from the installed folder: $file"
done
for program in poramina poramina-deal uninstall.sh; do
    [ -x "$prefix/$program" ] || fail "$program is not executable"
done
cmp -s "$build/bin/dragon.pzl" "$prefix/dragon.pzl" || fail "dragon.pzl differs"
for program in poramina poramina-deal; do
    sections=$(readelf -S -W "$prefix/$program")
    ! grep -qE ' \.(symtab|debug_[a-z]+) ' <<<"$sections" || fail "$program is not stripped"
done
exports=$(readelf --dyn-syms -W "$prefix/poramina")
grep -qE ' genrand$' <<<"$exports" || fail "genrand is not exported"

# The menu entry of the account is the folder's own entry.
[ -f "$menu" ] || fail "no entry in the desktop menu ($menu)"
cmp -s "$prefix/poramina.desktop" "$menu" || fail "the menu entry differs from the folder's"
path=$(sed -n 's/^Path=//p' "$menu")
exec_line=$(sed -n 's/^Exec=//p' "$menu")
[ "$path" = "$prefix" ] || fail "Path= is \"$path\", not the installed folder"
[ "$exec_line" = "\"$prefix/poramina\"" ] || fail "Exec= is $exec_line"

# The deal tool works from there too.
deal=$(cd "$path" && ./poramina-deal dragon.pzl 1)
[[ $deal == attempts\ * ]] || fail "the deal tool printed: ${deal:0:80}"

# As a desktop launch would: start the program named by Exec in the folder named by Path.
program=${exec_line#\"}
"$smoke" "$path" "$work/installed.png" "${program%\"}"
[ -f "$prefix/score.ini" ] || touch "$prefix/score.ini" # as after a game

# A second install elsewhere takes the menu entry over; uninstalling the first one leaves it.
other="$work/other"
install_into "$other"
grep -qxF "Path=$other" "$menu" || fail "the second install did not take the menu entry over"
"$prefix/uninstall.sh" >/dev/null
[ ! -e "$prefix" ] || fail "uninstalling left $(ls -A "$prefix" | tr '\n' ' ')in the folder"
grep -qxF "Path=$other" "$menu" || fail "uninstalling the first install took the second's entry"
# A folder that holds files of its own stays, with just them.
echo mine >"$other/notes.txt"
"$other/uninstall.sh" >/dev/null
[ ! -e "$menu" ] || fail "uninstalling left the menu entry"
[ "$(ls -A "$other")" = notes.txt ] || fail "uninstalling left $(ls -A "$other" | tr '\n' ' ')"

# Staged into DESTDIR, for a package: the account's menu is left alone.
DESTDIR="$work/stage" install_into /opt/poramina
[ -x "$work/stage/opt/poramina/poramina" ] || fail "nothing installed into DESTDIR"
grep -qxF "Path=/opt/poramina" "$work/stage/opt/poramina/poramina.desktop" ||
    fail "the staged entry does not name the final folder"
[ ! -e "$menu" ] || fail "a staged install wrote into the account's menu"

[ "$(players_record)" = "$players_record_before" ] || fail "install_manifest.txt was changed"
echo "installed, started, uninstalled"
