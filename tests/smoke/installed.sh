#!/usr/bin/env bash
# Installs the game into a temporary folder, checks what lies there, and starts the game the way
# its desktop entry does. Run under xvfb-run.
#   installed.sh BUILD_FOLDER SMOKE_SCRIPT
set -euo pipefail
build=$1
smoke=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/a folder with spaces"

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in poramina poramina-deal dragon.pzl poramina.png poramina.desktop; do
    [ -e "$prefix/$file" ] || { echo "missing from the installed folder: $file"; exit 1; }
done
[ -x "$prefix/poramina" ] && [ -x "$prefix/poramina-deal" ] || { echo "programs not executable"; exit 1; }
cmp -s "$build/bin/dragon.pzl" "$prefix/dragon.pzl" || { echo "dragon.pzl differs"; exit 1; }

entry="$prefix/poramina.desktop"
path=$(sed -n 's/^Path=//p' "$entry")
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$path" = "$prefix" ] || { echo "Path= is \"$path\", not the installed folder"; exit 1; }
[ "$exec_line" = "\"$prefix/poramina\"" ] || { echo "Exec= is $exec_line"; exit 1; }

# The deal tool works from there too.
(cd "$path" && ./poramina-deal dragon.pzl 1 | head -n 1 | grep -q '^attempts ')

# As a desktop launch would: start the program named by Exec in the folder named by Path.
"$smoke" "$path" "$work/installed.png"
