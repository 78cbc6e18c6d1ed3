#!/usr/bin/env bash
# Builds a signed release: the app folder as a tar.xz, its minisign signature, and the release
# manifest fragment that names both, in build/dist/out. The build carries the public key that
# belongs to the secret key, so the copies it makes accept the next release signed with it.
#   scripts/release.sh SECRET_KEY [RELEASE_URL] [cmake settings...]
# RELEASE_URL is where the archive will be served, without its file name (default: the service's
# /desktop/releases). minisign asks for the key's password when it has one.
set -euo pipefail
cd "$(dirname "$0")/.."
key=$(realpath "$1")
release_url=${2:-}
shift $(($# < 2 ? $# : 2))

build=build/dist
out=$build/out
rm -rf "$out" "$build/stage"
mkdir -p "$out"

minisign -R -s "$key" -p "$out/update.pub"
public_key=$(base64 -w0 "$out/update.pub")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DREELWISE_UPDATE_PUBLIC_KEY="$public_key" "$@"
cmake --build "$build" -j "$(nproc)"
DESTDIR= cmake --install "$build" --prefix "$build/stage" --strip > /dev/null

version=$(cat "$build/dist/version")
case "$(uname -m)" in
  x86_64) target=linux-x86_64-tar ;;
  aarch64) target=linux-aarch64-tar ;;
  *) echo "no update target for $(uname -m)" >&2; exit 1 ;;
esac
archive_name="reelwise-$version-${target%-tar}.tar.xz"
service_url=$(cmake -N -LA "$build" | sed -n 's/^REELWISE_SERVICE_URL:STRING=//p')
release_url=${release_url:-$service_url/desktop/releases}

# The archive holds the app folder's contents at its root, owned by nobody in particular.
tar -C "$build/stage/lib/reelwise" --owner=0 --group=0 --numeric-owner --sort=name \
  -cJf "$out/$archive_name" .
minisign -S -s "$key" -m "$out/$archive_name" -t "Reelwise $version"

node -e '
  const [version, target, url, signature] = process.argv.slice(1);
  const fragment = {
    version,
    pub_date: new Date().toISOString().replace(/\.\d+Z$/, "Z"),
    platforms: { [target]: { url, signature } },
  };
  process.stdout.write(JSON.stringify(fragment, null, 2) + "\n");
' "$version" "$target" "$release_url/$archive_name" "$(base64 -w0 "$out/$archive_name.minisig")" \
  > "$out/latest-fragment.json"
rm "$out/update.pub"
echo "release $version:"
ls -1 "$out"
