#!/usr/bin/env bash
# Builds the viewer's tests with ThreadSanitizer and runs the test of several
# threads on the one manager (and the rest of the viewer's logic tests). Not
# part of ./test.sh: it needs a build of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON \
  -DVELMORA_BUILD_BENCH=OFF
cmake --build build-tsan -j4 --target viewer_tests
# halt_on_error: any report fails the run. The death test forks, which
# ThreadSanitizer does not follow: it is left to ./test.sh.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  build-tsan/tests/viewer_tests --gtest_filter='-*DeathTest*'
