#!/usr/bin/env bash
# Builds the slicing tool's slicer, polygon, task pool and generator tests
# with ThreadSanitizer (in build-tsan) and runs them, with every thread count
# the tool's parallel passes can take from KORVOIT_THREADS left at the
# machine's cores. Not part of ./test.sh or CI: a second full build of korvoit
# and its tests under ThreadSanitizer is slow.
#
#   scripts/tsan.sh [test program options...]   e.g. --gtest_filter='Generator*'
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

scripts/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON \
  -DVELMORA_BUILD_BENCH=OFF >/dev/null
velmora_build build-tsan -j4 --target korvoit_base_tests korvoit_polygon_tests \
  korvoit_slicer_tests korvoit_job_tests korvoit korvoit-crypt
# halt_on_error: any report fails the program that made it; the tool run as a
# child process by the job tests fails its test the same way.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
status=0
for program in korvoit/base/korvoit_base_tests korvoit/zsliceNT/korvoit_polygon_tests \
               korvoit/zsliceNT/korvoit_slicer_tests korvoit_job_tests; do
  echo "== $program"
  (cd "build-tsan/tests/$(dirname "$program")" && "./$(basename "$program")" "$@") || status=1
done
exit "$status"
