#!/usr/bin/env bash
# Installs what building, running and testing Reelwise needs on Debian 12: apt packages (only the
# missing ones) and the front end's npm packages from the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang libclang-rt-14-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev libcurl4-openssl-dev libarchive-dev libsodium-dev
  nlohmann-json3-dev zlib1g-dev libgtest-dev googletest
  ffmpeg xvfb xauth x11-apps x11-utils libxtst-dev webkit2gtk-driver dbus dbus-x11 at-spi2-core imagemagick minisign
  xz-utils zip curl bubblewrap
  fonts-noto-core
  desktop-file-utils appstream lintian dpkg-dev
)
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

stamp=web/node_modules/.installed-from-lock
if [ ! -f "$stamp" ] || [ web/package-lock.json -nt "$stamp" ]; then
  (cd web && npm ci --no-audit --no-fund)
  touch "$stamp"
fi
