#!/usr/bin/env bash
# Builds the application's flow and adapter tests and the bridge's tests with
# ThreadSanitizer (in build-tsan) and runs them: the printers adapter's
# worker thread and the connectivity library's threads against a simulated
# printer, the slicer runner's child processes, the store and the flows. Not
# part of ./test.sh: it needs a build of its own.
#
#   scripts/tsan-app.sh [test program options...]   e.g. --gtest_filter='Bridge*'
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON \
  -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j4 --target app_core_tests app_adapters_tests app_printers_tests \
  connectivity_bridge_tests connectivity_bridge_shutdown_tests korvoit
# halt_on_error: any report fails the program that made it. die_after_fork
# off: the tests start the slicing tool as a child process, which runs no
# instrumented code between fork and exec.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0"
# Discovery never leaves loopback.
export VELMORA_DISCOVERY_TARGET=127.0.0.1
status=0
for program in app/app_core_tests app/app_adapters_tests app/app_printers_tests \
               connectivity_bridge_tests connectivity_bridge_shutdown_tests; do
  echo "== $program"
  (cd "build-tsan/tests/$(dirname "$program")" && "./$(basename "$program")" "$@") || status=1
done
exit "$status"
