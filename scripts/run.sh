#!/usr/bin/env bash
# Starts Reelwise: scripts/run.sh <binary>.
# With no display, the app runs on a virtual display instead; once its window has shown and the
# page has painted, a screenshot is saved, the app is stopped, and the screenshot's path printed.
set -euo pipefail
cd "$(dirname "$0")/.."

screenshot_mode() {
  local binary=$1 shot=$2
  "$binary" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 300); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Reelwise"' && break
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "Reelwise ended before its window showed" >&2
      exit 1
    fi
    sleep 0.1
  done
  # The page paints a moment after the window maps: wait until the window shows more than its
  # plain background colour.
  for _ in $(seq 1 60); do
    import -window root "$shot"
    [ "$(convert "$shot" -format %k info:)" -gt 4 ] && return
    sleep 0.5
  done
  echo "the page did not paint within 30 seconds; the screenshot shows what there was" >&2
}

if [ "${1:-}" = "--screenshot" ]; then
  screenshot_mode "$2" "$3"
  exit 0
fi

binary=$(realpath "$1")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$binary"
fi

shot="$PWD/build/screenshot.png"
mkdir -p build
rm -f "$shot"
log="$PWD/build/run.log"
echo "No display: starting Reelwise on a virtual display to take a screenshot"
if ! NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- bash "$0" --screenshot "$binary" "$shot" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
echo "Screenshot of the running app: $shot (messages in $log)"
