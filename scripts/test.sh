#!/usr/bin/env bash
# Runs every suite against the test build: host (CTest), front end (Vitest), fuzz targets, end
# to end.
# Every suite runs even when an earlier one fails; the exit code says whether all passed.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
run_suite() {
  local name=$1
  shift
  echo "=== $name"
  "$@" || failed+=("$name")
}

run_suite host ctest --test-dir build/test --output-on-failure -j "$(nproc)"
run_suite web bash -c 'cd web && npx tsc --noEmit -p . && npx vitest run'
# A brief run of every fuzz target from its seeds, when the fuzz build exists (make test builds it).
if [ -d build/fuzz/tests/fuzz ]; then
  run_suite fuzz bash scripts/fuzz.sh build/fuzz "${FUZZ_SECONDS:-20}"
fi
if [ -x tests/e2e/run.sh ]; then
  run_suite e2e tests/e2e/run.sh build/test/src/shell/reelwise
fi

if ((${#failed[@]})); then
  echo "failed suites: ${failed[*]}"
  exit 1
fi
echo "all suites passed"
