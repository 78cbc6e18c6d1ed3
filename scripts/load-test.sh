#!/usr/bin/env bash
# Runs the end-to-end suite several times in a row (LOAD_RUNS, default 3) while stress-ng keeps
# twice as many processes busy as there are cores, to show the suite holds on a busy machine.
# Every run must pass. Each run's report goes to build/load-test-N.log; a summary with the times
# and the load ends the output.
#   scripts/load-test.sh            (after make build-test; installs stress-ng when missing)
set -uo pipefail
cd "$(dirname "$0")/.."

runs=${LOAD_RUNS:-3}
workers=$((2 * $(nproc)))
binary=build/test/src/shell/reelwise
if [ ! -x "$binary" ]; then
  echo "no test build: run make build-test first" >&2
  exit 2
fi

if ! command -v stress-ng > /dev/null; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends stress-ng
fi

stress-ng --cpu "$workers" --cpu-method all --quiet &
stress=$!
trap 'kill "$stress" 2> /dev/null; wait "$stress" 2> /dev/null' EXIT
echo "stress-ng: $workers busy processes on $(nproc) cores; E2E_TIME_SCALE=${E2E_TIME_SCALE:-1}"

summary=()
failures=0
for ((run = 1; run <= runs; run++)); do
  log=build/load-test-$run.log
  echo "=== run $run of $runs (load $(cut -d' ' -f1-3 /proc/loadavg))"
  started=$SECONDS
  tests/e2e/run.sh "$binary" > "$log"
  status=$?
  seconds=$((SECONDS - started))
  counts=$(grep -E '^# (tests|pass|fail|cancelled|skipped) ' "$log" | cut -c3- | tr '\n' ' ')
  if [ "$status" -eq 0 ]; then
    verdict=passed
  else
    verdict=FAILED
    failures=$((failures + 1))
    grep -E '^not ok ' "$log" | sed 's/^/  /'
  fi
  summary+=("run $run: $verdict in ${seconds} s, ${counts}load after $(cut -d' ' -f1-3 /proc/loadavg)")
  echo "${summary[-1]}"
done

echo "=== summary ($workers stress-ng processes on $(nproc) cores)"
printf '%s\n' "${summary[@]}"
if ((failures)); then
  echo "$failures of $runs runs failed; reports in build/load-test-*.log"
  exit 1
fi
echo "all $runs runs passed"
