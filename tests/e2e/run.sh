#!/usr/bin/env bash
# Runs the end-to-end suites against a test build: tests/e2e/run.sh <binary>.
# They always run on a virtual display of their own (they move the pointer and press keys), with a
# private session bus; messages of the app, WebKit and the buses go to build/e2e.log.
set -euo pipefail
binary=$(realpath "$1")
cd "$(dirname "$0")"
log="$(cd ../.. && pwd)/build/e2e.log"
mkdir -p "$(dirname "$log")"

export REELWISE_BINARY=$binary NO_AT_BRIDGE=1
suites=(node --test --test-concurrency=1 --test-timeout=180000 ./*.test.mjs)
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "${suites[@]}" 2>"$log"
