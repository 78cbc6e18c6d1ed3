#!/usr/bin/env bash
# Runs the end-to-end suites against a test build: tests/e2e/run.sh <binary>.
# Without a display they run on a virtual one. Each suite starts the app under WebKitWebDriver
# in its own session bus; messages of the app and the buses go to build/e2e.log.
set -euo pipefail
binary=$(realpath "$1")
cd "$(dirname "$0")"
log="$(cd ../.. && pwd)/build/e2e.log"
mkdir -p "$(dirname "$log")"

export REELWISE_BINARY=$binary NO_AT_BRIDGE=1
suites=(node --test --test-concurrency=1 --test-timeout=180000 ./*.test.mjs)
if [ -n "${DISPLAY:-}" ]; then
  dbus-run-session -- "${suites[@]}" 2>"$log"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "${suites[@]}" 2>"$log"
fi
