#!/usr/bin/env bash
# Runs the benchmarks against the test build and prints their figures. They are not tests: a
# figure past its target fails nothing.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/test}

# The machine's load goes with each figure: other work on it makes absolute times noisy, while the
# ratios compare runs made side by side.
load() { echo "load: $(cat /proc/loadavg)"; }

echo "=== run_ffmpeg overhead (real conversion through the runner vs. started directly)"
load
"$build/tests/bench/run_overhead" "${RUN_OVERHEAD_ROUNDS:-3}"

echo "=== front end: summaries, estimates, batches side by side"
load
# The conversions go through the host's check of engine runs, from the same build.
(export REELWISE_CHECK_ENGINE_RUN=$(realpath "$build/tests/host/reelwise_check_engine_run") && cd web && node bench/run.mjs)

echo "=== engine install from the stand-in service (memory added, download + hash vs. curl | sha256sum)"
load
"$build/tests/bench/install_throughput" "${INSTALL_ROUNDS:-3}"

echo "=== application update from the stand-in service (download + verify + unpack vs. curl | minisign -V, memory added)"
load
"$build/tests/bench/update_throughput" "${UPDATE_ROUNDS:-3}"

# The window's figures run on a virtual display with a private session bus; the messages of the
# app, WebKit and the buses go to build/bench-window.log.
window_bench() {
  NO_AT_BRIDGE=1 REELWISE_BINARY="$build/src/shell/reelwise" xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- node "$@" 2>>build/bench-window.log
}
# A window's first frame reaches the screen on one of two display frames some 17 ms apart, for the
# app as for the minimal window, so the median of a few starts moves by several per cent from one
# run to the next; fifteen starts of each keep it steady.
echo "=== start-up: process start to the page's first answered call, vs. a minimal WebKitGTK window"
load
window_bench tests/bench/startup.mjs "$build/src/shell/reelwise" "$build/tests/bench/minimal_window" "${STARTUP_ROUNDS:-15}"

echo "=== adding files: PROBE_FILES files (default 1000) dropped and probed side by side in the window vs. a bare ffprobe loop, longest frame"
load
window_bench tests/bench/probes.mjs "${PROBE_FILES:-1000}" "${PROBE_ROUNDS:-3}"

echo "=== ffmpeg-line throughput: 100,000 short lines from a stand-in engine to the page"
load
window_bench tests/bench/line_throughput.mjs 100000 "${LINE_ROUNDS:-3}"

echo "=== file list: 10,000 items painted, one progress event with 10,000 items vs. 10, memory"
load
window_bench tests/bench/file_list.mjs
