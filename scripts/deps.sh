#!/usr/bin/env bash
# Installs the Debian packages that a use of the project needs, asking dpkg first so that a
# machine that has everything is not slowed down by apt, and makes the Japanese locale that the
# Windows programs run under in Wine.
#
#   scripts/deps.sh [game | windows | web | all]...
#
#   game      the Linux game (./run): the compiler, CMake, Qt 6 and the font
#   windows   the Windows game under Wine (./run --windows): the cross compiler, Wine, the locale
#   web       the web game (./run --web): emscripten, Python's web server, and the font that
#             the site carries with the Python modules that cut it down
#   all       everything the tests, the benchmarks and the release files need (./test; the
#             default, also of every script in scripts/)
set -euo pipefail

build=(cmake ninja-build g++ pkg-config)
game=("${build[@]}" qt6-base-dev qt6-base-dev-tools libgl-dev fonts-ipafont-gothic)
windows=("${build[@]}" g++-mingw-w64-x86-64-posix wine wine64 fonts-wine fonts-ipafont-gothic
         locales)
web=("${build[@]}" emscripten python3 imagemagick fonts-ipafont-gothic python3-fonttools
     python3-brotli)
all=("${game[@]}" "${windows[@]}" "${web[@]}"
     libgtest-dev libgmock-dev libbenchmark-dev
     xvfb xauth x11-utils xdotool clang libclang-rt-14-dev zip
     time procps unzip acl nodejs chromium
     dpkg-dev lintian desktop-file-utils appstream man-db wixl msitools)

packages=()
locale_needed=false
[ $# -gt 0 ] || set -- all
for use in "$@"; do
    case $use in
        game) packages+=("${game[@]}") ;;
        windows) packages+=("${windows[@]}"); locale_needed=true ;;
        web) packages+=("${web[@]}") ;;
        all) packages+=("${all[@]}"); locale_needed=true ;;
        *) echo "usage: scripts/deps.sh [game | windows | web | all]..." >&2; exit 2 ;;
    esac
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# One question to dpkg for all of them: every script starts with this one.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
            sed -n 's/ install ok installed$//p' || true)
missing=()
for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ ${#sudo_cmd[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
        echo "scripts/deps.sh: missing ${missing[*]}; run this as root to install them" >&2
        exit 1
    fi
    echo "installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
$locale_needed || exit 0

# locale-gen rebuilds every locale from /etc/locale.gen, so the locale is named there rather than
# made with localedef alone, which the next locale-gen would undo.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "generating the ja_JP.UTF-8 locale"
    if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
        "${sudo_cmd[@]}" sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
    else
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi
