#!/bin/sh
# Takes the game out of the folder it lies in, its results (score.ini) included, and out of the
# desktop menu of this account, where the entry goes only if it starts the game from this folder
# (a later install elsewhere owns it). The folder goes too once nothing else is left in it.
set -eu
folder=$(cd "$(dirname "$0")" && pwd -P)
case ${XDG_DATA_HOME:-} in
    /*) menu=$XDG_DATA_HOME/applications/poramina.desktop ;;
    *) menu=${HOME:-/nonexistent}/.local/share/applications/poramina.desktop ;;
esac
if [ -f "$menu" ] && grep -qxF "Path=$folder" "$menu"; then
    rm -f "$menu"
    echo "removed the menu entry $menu"
fi
for name in poramina poramina-deal dragon.pzl poramina.png poramina.desktop \
    score.ini .score.ini.lock .score.ini.tmp uninstall.sh; do
    rm -f "$folder/$name"
done
if rmdir "$folder" 2>/dev/null; then
    echo "removed $folder"
else
    echo "removed the game from $folder; the folder stays, as it holds other files"
fi
