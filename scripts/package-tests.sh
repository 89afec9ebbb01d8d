#!/usr/bin/env bash
# The packaging stage: the packages built from the trees the stages before made (build/ and
# build-win/) and tested as players use them: the Debian package installed and played by an
# ordinary user, the Windows installer under Wine. Screenshots go to build/package-shots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/tests/packaging/debian-package.sh" "$root/build" "$root/build/package-shots"
