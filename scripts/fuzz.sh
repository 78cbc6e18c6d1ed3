#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a bounded time, starting from its seed corpus
# in tests/fuzz/corpus/NAME. New inputs go to a scratch folder, never into the repository; a
# crash leaves its input in BUILD/fuzz-artifacts and fails the run.
#   scripts/fuzz.sh BUILD SECONDS_PER_TARGET
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz.sh BUILD SECONDS}
seconds=${2:?usage: fuzz.sh BUILD SECONDS}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/fuzz-artifacts"
failed=()
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  echo "--- $name for ${seconds} s"
  mkdir -p "$scratch/$name"
  log="$scratch/$name.log"
  "$build/tests/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" "$scratch/$name" "$seeds" >"$log" 2>&1
  status=$?
  grep -E '^stat::number_of_executed_units' "$log"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
echo "every fuzz target ran ${seconds} s without a failure"
