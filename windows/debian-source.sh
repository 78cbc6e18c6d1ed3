#!/usr/bin/env bash
# Fetches Debian's source package PACKAGE through apt (a deb-src entry must be configured) and
# unpacks it with Debian's patches applied into the folder DEST, which is replaced.
# Usage: debian-source.sh PACKAGE DEST
set -euo pipefail
package=$1
dest=$2
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
(cd "$download" && apt-get source --download-only -q "$package" >/dev/null)
rm -rf "$dest"
dpkg-source --no-check -x "$download"/*.dsc "$dest" >/dev/null
