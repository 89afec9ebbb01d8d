#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, asking dpkg first so that a machine
# that has everything is not slowed down by apt, and makes the Japanese locale that the Windows
# programs run under in Wine.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev qt6-base-dev-tools libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-ipafont-gothic xvfb xauth x11-utils xdotool imagemagick
          clang libclang-rt-14-dev
          g++-mingw-w64-x86-64-posix wine wine64 fonts-wine locales zip wixl msitools
          time procps unzip acl
          emscripten nodejs python3 chromium)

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
