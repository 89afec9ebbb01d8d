#!/usr/bin/env bash
# Draws the tile sheet and the icons again and compares them with the files in resources/, so that
# a change to the drawing cannot land without the files it makes.
#   drawn_resources.sh MAKE_TILES RESOURCES
set -euo pipefail
make_tiles=$1
resources=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$make_tiles" "$out" >/dev/null
status=0
for file in tiles.bmp poramina.png poramina.ico icons/poramina-{16,24,32,48,64,128,256,512}.png; do
    if ! cmp -s "$out/$file" "$resources/$file"; then
        echo "resources/$file is not what make-tiles draws (run: make-tiles resources)"
        status=1
    fi
done
extra=$(cd "$resources/icons" && ls | grep -vxF -f <(cd "$out/icons" && ls) || true)
[ -z "$extra" ] || { echo "resources/icons holds files make-tiles does not draw: $extra"; status=1; }
exit $status
