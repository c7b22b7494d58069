#!/usr/bin/env bash
# Builds the transport tests with ThreadSanitizer and runs them. Not part of
# ./test.sh: a second full build of the connectivity library is slow.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON \
  -DVELMORA_BUILD_BENCH=OFF
cmake --build build-tsan -j4 --target connectivity_core_tests printer-sim
# halt_on_error: any report fails the run.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan -R '^(QRN|Simulated|PrinterSim)' --output-on-failure -j4 \
  --timeout 600
