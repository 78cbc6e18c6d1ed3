#!/usr/bin/env bash
# Builds the Debian package (installing under /usr) in the given build folder and checks it the way
# the distribution does: desktop-file-validate, appstreamcli and lintian must report no error.
#   scripts/package.sh BUILD_DIR [cmake settings...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr "$@"
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)

deb=$(ls -t "$build"/reelwise_*.deb | head -n1)
echo "=== checking $deb"
desktop-file-validate "$build"/dist/*.desktop
appstreamcli validate --no-net "$build"/dist/*.metainfo.xml
lintian --fail-on error "$deb"
echo "package: $deb"
