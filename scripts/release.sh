#!/usr/bin/env bash
# Builds the release files of this version into dist/ (or the folder given):
#   poramina_VERSION_amd64.deb         the Debian package (a Release build in build-dist/)
#   poramina-VERSION-x64.msi           the Windows installer (build-win/, Release)
#   poramina-VERSION-windows-x64.zip   the Windows folder to unpack anywhere
#   poramina-VERSION-web.tar.gz        the web site (build-web/site/)
#   SHA256SUMS                         their checksums, as sha256sum -c reads them
# Each file is made aside and moved into the folder only once all of them are there, so a
# failure leaves the folder as it was.
#   scripts/release.sh [DIST_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "release: $*" >&2; exit 1; }
[ $# -le 1 ] || { echo "usage: scripts/release.sh [DIST_DIR]" >&2; exit 2; }
case ${1:-} in -*) echo "usage: scripts/release.sh [DIST_DIR]" >&2; exit 2 ;; esac
dist=$(realpath -m "${1:-$root/dist}")
version=$(sed -n 's/^project(poramina VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

"$root/scripts/deps.sh"
mkdir -p "$dist" || fail "cannot make $dist"
staging=$(mktemp -d "$dist/.release-XXXXXX") || fail "cannot write into $dist"
trap 'rm -rf "$staging"' EXIT
log="$staging/build.log"
step() { # WHAT COMMAND...: runs the command, its output in the log, shown when it fails
    echo "release: $1"
    shift
    "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "failed: $*"; }
}

# Linux: a Release build of just what the package holds.
step "Debian package" env DEPS=all BUILD_TYPE=Release \
    BUILD_TARGETS="poramina poramina-deal dragon_layout" "$root/scripts/build.sh" \
    "$root/build-dist" -DPORAMINA_TESTS=OFF -DPORAMINA_BENCH=OFF
step "Debian package" cpack -G DEB -B "$staging/deb" --config "$root/build-dist/CPackConfig.cmake"
mv "$staging/deb/poramina_${version}_amd64.deb" "$staging/"

# Windows: the installer and the zip from one Release build.
step "Windows installer and zip" env BUILD_TYPE=Release \
    BUILD_TARGETS="poramina poramina-deal dragon_layout msi" "$root/scripts/build.sh" \
    "$root/build-win" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
cp "$root/build-win/package/poramina-${version}-x64.msi" "$staging/"
step "Windows zip" cpack -G ZIP -B "$staging/zip" --config "$root/build-win/CPackConfig.cmake"
mv "$staging/zip/poramina-${version}-windows-x64.zip" "$staging/"

# The web site, in a folder of the version's name; the same bytes for the same site.
step "web site" emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release
step "web site" cmake --build "$root/build-web" -j "$(nproc)" --target site
web="poramina-${version}-web"
step "web site" tar --create --file "$staging/$web.tar" --sort=name --owner=0 --group=0 \
    --numeric-owner --mtime=@0 --transform "s|^site|$web|" -C "$root/build-web" site
step "web site" gzip -9n "$staging/$web.tar"

files=("poramina_${version}_amd64.deb" "poramina-${version}-x64.msi"
       "poramina-${version}-windows-x64.zip" "$web.tar.gz")
(cd "$staging" && sha256sum "${files[@]}" >SHA256SUMS) || fail "cannot write SHA256SUMS"
for file in "${files[@]}" SHA256SUMS; do
    mv -f "$staging/$file" "$dist/$file"
done
echo "release: $dist"
(cd "$dist" && ls -l "${files[@]}" SHA256SUMS | awk '{ printf "  %-40s %9d bytes\n", $9, $5 }')
