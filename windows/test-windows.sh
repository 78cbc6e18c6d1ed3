#!/usr/bin/env bash
# make test-windows: installs what is missing (windows/install-deps.sh), builds the
# libraries from Debian's source packages (windows/deps), cross-builds the host core and its test
# suites for Windows, and runs them under wine through CTest. Prints how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
deps=build/windows-deps
build=build/windows
started=$(date +%s)
step_started=$started
report=()
step_done() {
  local now
  now=$(date +%s)
  report+=("$(printf '%-28s %5d s' "$1" $((now - step_started)))")
  step_started=$now
}

bash windows/install-deps.sh
step_done "packages"

test -f $deps/build.ninja || cmake -S windows/deps -B $deps -G Ninja
cmake --build $deps -j "$jobs"
step_done "libraries from source"

prefix=$(realpath $deps/prefix)
test -f $build/build.ninja || cmake -S . -B $build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/windows/toolchain-mingw64.cmake" -DREELWISE_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREELWISE_TEST_BUILD=ON
cmake --build $build -j "$jobs"
step_done "host and suites"

# The wine prefix is made once per build folder; its wine server is ended when the suites are done.
export WINEPREFIX=$PWD/$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
trap 'wineserver -k 2>/dev/null || true' EXIT
test -f "$WINEPREFIX/system.reg" || wineboot --init >/dev/null 2>&1
step_done "wine prefix"

# Wine now and then fails CreateProcessW with error 1359 (an internal error). When a failed
# test's output shows it, the failed tests run once more, and the output says so.
status=0
ctest --test-dir $build -j "$jobs" --output-on-failure --timeout 600 || status=$?
if ((status)) && grep -q 'error 1359\|An internal error occurred' $build/Testing/Temporary/LastTest.log; then
  echo "wine reported error 1359 (an internal error) in a failed test: running the failed tests once more"
  status=0
  ctest --test-dir $build --rerun-failed --output-on-failure --timeout 600 || status=$?
fi
step_done "suites under wine"

for line in "${report[@]}"; do echo "$line"; done
echo "Windows stage: $(($(date +%s) - started)) s"
exit $status
