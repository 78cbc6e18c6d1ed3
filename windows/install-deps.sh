#!/usr/bin/env bash
# Installs what the Windows build of the host needs on Debian 12: the mingw-w64 cross compilers,
# Debian's zlib for mingw, wine to run the tests, the autotools some source packages need, and a
# deb-src entry for the Debian mirror apt already uses, so that the build can fetch source packages.
# The suites also use Linux's own programs beside wine: node for the stand-in service, minisign
# for signatures, tar, xz and zip for archives.
set -euo pipefail

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev mingw-w64-x86-64-dev wine wine64 autoconf automake libtool make dpkg-dev
  googletest minisign xz-utils zip
)
command -v node >/dev/null || packages+=(nodejs)

# The source entry: Debian's own binary entries with deb-src in place of deb.
source_list=/etc/apt/sources.list.d/reelwise-deb-src.sources
need_update=0
if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/; p' /etc/apt/sources.list.d/debian.sources \
      | "${sudo[@]}" tee "$source_list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | "${sudo[@]}" tee /etc/apt/sources.list.d/reelwise-deb-src.list >/dev/null
  fi
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})) || ((need_update)); then
  "${sudo[@]}" apt-get update -q
fi
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi
