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
# The sheet's rows are padded to whole words, and what lies in the padding is the image writer's
# affair (a sanitizer's build fills it with its own bytes): the header, the palette and the pixels
# must be the same.
same_sheet() {
    cmp -s <(head -c 1078 "$1") <(head -c 1078 "$2") &&
        cmp -s <(convert "$1" rgba:-) <(convert "$2" rgba:-)
}
status=0
same_sheet "$out/tiles.bmp" "$resources/tiles.bmp" ||
    { echo "resources/tiles.bmp is not what make-tiles draws (run: make-tiles resources)"; status=1; }
for file in poramina.png poramina.ico icons/poramina-{16,24,32,48,64,128,256,512}.png; do
    if ! cmp -s "$out/$file" "$resources/$file"; then
        echo "resources/$file is not what make-tiles draws (run: make-tiles resources)"
        status=1
    fi
done
extra=$(cd "$resources/icons" && ls | grep -vxF -f <(cd "$out/icons" && ls) || true)
[ -z "$extra" ] || { echo "resources/icons holds files make-tiles does not draw: $extra"; status=1; }
exit $status
