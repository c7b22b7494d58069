#!/usr/bin/env bash
# Builds the tests of the threaded code with ThreadSanitizer and runs them:
# the connectivity library and its bridge, the viewer and the application's
# flows and adapters, the programs that tests/CMakeLists.txt lists in
# VELMORA_TSAN_TEST_PROGRAMS (target tsan_tests, ctest label "tsan"; add a
# program there to have it checked too). ./test.sh runs it after the
# sanitizer suite; any race report fails the run.
#
#   scripts/tsan-ci.sh [ctest options...]   e.g. -R QRNFileTransfer
#   scripts/tsan-ci.sh --build-only          builds, runs nothing
#   scripts/tsan-ci.sh --test-only [ctest options...]   runs what is built
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

step=all
case "${1:-}" in
  --build-only) step=build; shift ;;
  --test-only) step=test; shift ;;
esac

if [ "$step" != test ]; then
  scripts/install-deps.sh
  # clang, as the sanitizer build of ./test.sh.
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON \
    -DVELMORA_BUILD_BENCH=OFF -DVELMORA_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  velmora_build build-tsan --target tsan_tests
fi
if [ "$step" = build ]; then exit 0; fi
# halt_on_error: the first report ends its program with a failure. The
# suppressions name the uninstrumented libraries (Qt) whose inner workings
# would read as races. die_after_fork off: the application's tests start
# child processes (QProcess), which run no instrumented code between fork
# and exec.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
# Twice as many tests as processors: most of a test's time is waiting.
ctest --test-dir build-tsan -L tsan --output-on-failure -j "$(( $(nproc) * 2 ))" --timeout 600 "$@"
