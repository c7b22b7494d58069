#!/usr/bin/env bash
# Installs what is needed, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test; then runs the tests of the
# threaded code once more under ThreadSanitizer (scripts/tsan-ci.sh). The
# benchmarks are left out here: ./run.sh builds them in its Release build.
set -euo pipefail
cd "$(dirname "$0")"
# Marks the start of each phase with the clock and the seconds since the start.
phase() { echo "== $(date +%T) (+${SECONDS}s) $*"; }

phase "dependencies"
scripts/install-deps.sh
phase "sanitizer build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DVELMORA_BUILD_BENCH=OFF -DVELMORA_WERROR=ON
cmake --build build-test
phase "sanitizer tests"
jobs=$(nproc)
# One virtual X display serves every widget test of the run (starting one per
# test took seconds each); the tests that need none ignore it.
xvfb-run -a bash -c 'export VELMORA_TEST_DISPLAY="$DISPLAY"
  exec ctest --test-dir build-test --output-on-failure -j "$1" --timeout 600' ctest "$jobs"
phase "ThreadSanitizer build and tests"
scripts/tsan-ci.sh
phase "done"
