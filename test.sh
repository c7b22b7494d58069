#!/usr/bin/env bash
# Installs what is needed, checks that every C and C++ file is as the
# formatter writes it, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test; beside that, builds the
# tests of the threaded code with ThreadSanitizer and runs them
# (scripts/tsan-ci.sh). The benchmarks are left out here: ./run.sh builds
# them in its Release build.
#
# The ThreadSanitizer build runs at the lowest priority from the start, so it
# takes only the processor time the first build and its tests leave (the
# tests mostly wait on child processes, sockets and the display; the end of a
# build links one program at a time); its tests run as soon as it is built,
# at normal priority. Its output is in build-tsan/ci.log, shown at the end.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/build-env.sh
# Marks the start of each phase with the clock and the seconds since the start.
phase() { echo "== $(date +%T) (+${SECONDS}s) $*"; }

phase "dependencies"
scripts/install-deps.sh

phase "formatting"
scripts/check-format.sh

phase "sanitizer build; ThreadSanitizer build beside it"
mkdir -p build-tsan
# A process group of its own (job control on), so that it ends with
# everything it started when this script ends early. Not a session of its
# own: the kernel would share the processors fairly between the sessions
# whatever their priority.
set -m
bash -c 'nice -n 19 scripts/tsan-ci.sh --build-only &&
  echo "== $(date +%T) ThreadSanitizer tests" && scripts/tsan-ci.sh --test-only' \
  </dev/null >build-tsan/ci.log 2>&1 &
tsan=$!
set +m
trap 'kill -- "-$tsan" 2>/dev/null || true' EXIT
# clang: with the instrumentation it compiles this tree in two thirds of
# GCC's time (./run.sh's Release build stays with GCC).
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DVELMORA_BUILD_BENCH=OFF -DVELMORA_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
velmora_build build-test

phase "sources and headers on their own"
# Each source and header that changed since it last compiled on its own
# (scripts/standalone-checked.txt) is compiled without its batch: the build
# above compiles sources in batches, where one may use what an earlier one
# included. The record is written anew, to be committed with the change that
# made it stale. No compile starts after a minute, so that a change that puts
# back most of the items (the compiler's, a flag's) keeps CI within its time:
# the script names what it left out, and the record holds what compiled, so
# that the next run in this checkout goes on from there.
scripts/standalone-check.py build-test --record --budget 60

phase "sanitizer tests"
# Twice as many tests as processors: most of a test's time is waiting.
jobs=$(( $(nproc) * 2 ))
# One virtual X display serves every widget test of the run (starting one per
# test took seconds each); the tests that need none ignore it.
xvfb-run -a bash -c 'export VELMORA_TEST_DISPLAY="$DISPLAY"
  exec ctest --test-dir build-test --output-on-failure -j "$1" --timeout 600' ctest "$jobs"

phase "ThreadSanitizer build and tests (the rest of them)"
status=0
wait "$tsan" || status=$?
trap - EXIT
cat build-tsan/ci.log
if [ "$status" -ne 0 ]; then
  echo "The ThreadSanitizer build or tests failed (build-tsan/ci.log)." >&2
  exit "$status"
fi
phase "done"
