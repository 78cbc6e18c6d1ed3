#!/usr/bin/env bash
# Installs a build into a temp folder (as DESTDIR), checks the installed layout and its desktop
# files, then uninstalls and checks that exactly the installed files went, and the user's data and
# other programs' files stayed.
#   tests/dist/install_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
prefix=$(cmake -N -LA "$build" | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')
app_id=$(cmake -N -LA "$build" | sed -n 's/^REELWISE_APP_ID:STRING=//p')
export DESTDIR=$(mktemp -d)
trap 'rm -rf "$DESTDIR"' EXIT
root=$DESTDIR$prefix
passes=0
failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passes=$((passes + 1))
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
quietly() { "$@" > /dev/null; }
files_and_links() { (cd "$DESTDIR" && find . \( -type f -o -type l \) | sort); }

# What was there before: the user's data folder and another program's entry.
mkdir -p "$root/share/$app_id" "$root/share/applications"
echo "settings" > "$root/share/$app_id/keep"
echo "[Desktop Entry]" > "$root/share/applications/other.desktop"
before=$(files_and_links)

cmake --install "$build" > /dev/null
check "the program sits in the app folder" test -x "$root/lib/reelwise/reelwise" -a -f "$root/lib/reelwise/reelwise"
check "the launcher in bin leads to it" \
  test "$(realpath "$root/bin/reelwise")" = "$(realpath "$root/lib/reelwise/reelwise")"
check "the launcher is a relative link" test "$(readlink "$root/bin/reelwise")" = ../lib/reelwise/reelwise
desktop=$root/share/applications/$app_id.desktop
check "the desktop entry validates" desktop-file-validate "$desktop"
check "the desktop entry starts the launcher" grep -qx "Exec=$prefix/bin/reelwise %F" "$desktop"
check "the desktop entry names the icon" grep -qx "Icon=$app_id" "$desktop"
check "the icon is a scalable SVG" \
  grep -q '<svg ' "$root/share/icons/hicolor/scalable/apps/$app_id.svg"
metainfo=$root/share/metainfo/$app_id.metainfo.xml
check "the AppStream metadata validates" quietly appstreamcli validate --no-net "$metainfo"
check "the metadata launches the desktop entry" \
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"

# An update in progress leaves its work folder beside the app folder; uninstalling removes it too.
mkdir -p "$root/lib/reelwise.update"
echo "new" > "$root/lib/reelwise/added-by-an-update"
cmake -P "$build/uninstall.cmake" > /dev/null
# Folders the install created may stay; every file and link it made must be gone.
check "uninstall leaves exactly the files that were there before" test "$(files_and_links)" = "$before"
check "uninstall removed the app folder" test ! -e "$root/lib/reelwise" -a ! -e "$root/lib/reelwise.update"
check "the user's data stays" test "$(cat "$root/share/$app_id/keep")" = settings
check "other programs' entries stay" test -f "$root/share/applications/other.desktop"

echo "$passes passed, $failures failed"
exit $((failures > 0))
