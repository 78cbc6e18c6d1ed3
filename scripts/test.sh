#!/usr/bin/env bash
# Runs every suite against the test build: host (CTest), the host core built for Windows with its
# suites under wine (make test-windows), front end (Vitest), fuzz targets, end to end.
# Every suite runs even when an earlier one fails; the exit code says whether all passed. At the
# end it prints how long each stage took, the build included when make says when it started
# (REELWISE_MAKE_STARTED, seconds since the epoch).
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
stages=()
run_suite() {
  local name=$1
  shift
  echo "=== $name"
  local started=$SECONDS
  "$@" || failed+=("$name")
  stages+=("$name $((SECONDS - started))")
}

print_times() {
  local started=$1
  echo "=== time taken (load $(cut -d' ' -f1-3 /proc/loadavg))"
  if [ -n "${REELWISE_MAKE_STARTED:-}" ]; then
    printf '%-7s %5d s\n' build $((started - REELWISE_MAKE_STARTED))
  fi
  local stage
  for stage in "${stages[@]}"; do
    printf '%-7s %5d s\n' $stage
  done
  printf '%-7s %5d s\n' total $(($(date +%s) - ${REELWISE_MAKE_STARTED:-$started}))
}
started=$(date +%s)

run_suite host ctest --test-dir build/test --output-on-failure -j "$(nproc)"
run_suite windows bash windows/test-windows.sh
run_suite web bash -c 'cd web && npx tsc --noEmit -p . && npx vitest run'
# A brief run of every fuzz target from its seeds, when the fuzz build exists (make test builds it).
if [ -d build/fuzz/tests/fuzz ]; then
  run_suite fuzz bash scripts/fuzz.sh build/fuzz "${FUZZ_SECONDS:-20}"
fi
if [ -x tests/e2e/run.sh ]; then
  run_suite e2e tests/e2e/run.sh build/test/src/shell/reelwise
fi

print_times "$started"
if ((${#failed[@]})); then
  echo "failed suites: ${failed[*]}"
  exit 1
fi
echo "all suites passed"
