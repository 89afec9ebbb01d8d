#!/usr/bin/env bash
# The packaging stage: makes the release files with scripts/release.sh (into build/dist/, from
# build-dist/, build-win/ and build-web/) and tests them as players and packagers use them: the
# Debian package installed and played by an ordinary account, the Windows installer installed,
# played, upgraded and removed under Wine, and release.sh refusing wrong arguments and leaving its
# folder as it was when a step fails. Screenshots go to build/package-shots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
version=$(sed -n 's/^project(poramina VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist="$root/build/dist"
shots="$root/build/package-shots"

"$root/scripts/release.sh" "$dist"
"$root/tests/packaging/debian-package.sh" "$dist/poramina_${version}_amd64.deb" "$root/build" "$shots"
"$root/tests/packaging/windows-installer.sh" "$root/build-win" "$dist/poramina-${version}-x64.msi"
"$root/tests/packaging/release-failure.sh" "$dist"
