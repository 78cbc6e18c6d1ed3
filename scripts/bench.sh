#!/usr/bin/env bash
# Runs the benchmarks against the test build and prints their figures. They are not tests: a
# figure past its target fails nothing.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/test}

echo "=== run_ffmpeg overhead (real conversion through the runner vs. started directly)"
"$build/tests/bench/run_overhead" "${RUN_OVERHEAD_ROUNDS:-3}"

echo "=== front end: summaries, adding files, estimates (PROBE_FILES files probed, default 1000)"
(cd web && node bench/run.mjs -- --files "${PROBE_FILES:-1000}")

echo "=== engine install from the stand-in service (memory added, download + hash vs. curl | sha256sum)"
"$build/tests/bench/install_throughput" "${INSTALL_ROUNDS:-3}"
