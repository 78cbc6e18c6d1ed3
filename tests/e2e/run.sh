#!/usr/bin/env bash
# Runs the end-to-end suites against a test build: tests/e2e/run.sh <binary>.
# They always run on a virtual display of their own (they move the pointer and press keys), with a
# private session bus; messages of the app, WebKit and the buses go to build/e2e.log. The runner
# counts each file as a test too, so the limit is one for a whole file: 15 minutes, times
# E2E_TIME_SCALE like every wait in the suites (each wait has its own, far shorter limit).
set -euo pipefail
binary=$(realpath "$1")
cd "$(dirname "$0")"
log="$(cd ../.. && pwd)/build/e2e.log"
mkdir -p "$(dirname "$log")"

export REELWISE_BINARY=$binary NO_AT_BRIDGE=1
test_timeout=$(awk -v scale="${E2E_TIME_SCALE:-1}" 'BEGIN { scale += 0; if (scale <= 0) scale = 1; printf "%d", 900000 * scale }')
suites=(node --test --test-concurrency=1 --test-timeout="$test_timeout" ./*.test.mjs)
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "${suites[@]}" 2>"$log"
