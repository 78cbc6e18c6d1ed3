#!/usr/bin/env bash
# Saves screenshots of the test build's window under build/screenshots/ (see tests/e2e/screenshots.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
export REELWISE_BINARY=$PWD/build/test/src/shell/reelwise NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  node tests/e2e/screenshots.mjs build/screenshots 2>build/screenshots.log
echo "Screenshots in build/screenshots/"
