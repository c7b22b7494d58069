#!/usr/bin/env bash
# Runs the connectivity and bridge suites (ctest label "connectivity") many
# times in a row on two cores beside two busy loops, in the sanitizer build
# (build-test, as ./test.sh makes it) and in a Release build (build-release):
# a test that depends on timing or on a core of its own fails here. The file
# transfer fault test repeats its round VELMORA_FAULT_REPEATS times (5 here).
# Prints one line per run and a summary; exits non-zero when any run failed.
#
#   scripts/connectivity-load.sh [runs] [sanitize|release]...
#   (defaults: 30 runs, both builds; logs of failed runs in build-*/load-logs)
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-30}"
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(sanitize release)
cores=0,1
# Every loop is bounded: the busy loops end with the script, or after this
# many seconds at the latest; each test run has ctest's time-out.
bound_seconds=$((4 * 3600))

scripts/install-deps.sh >/dev/null
targets=()
configure() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" -G Ninja -DVELMORA_BUILD_BENCH=OFF "$@" >/dev/null
  # The connectivity programs and what they run (the simulated printer,
  # korvoit for the bridge and packaging tests).
  mapfile -t targets < <(grep -o 'velmora_test_program(connectivity_[a-z_]*' tests/CMakeLists.txt |
                         sed 's/velmora_test_program(//')
  cmake --build "$dir" -j 2 --target "${targets[@]}" printer-sim korvoit
}

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  busy=()
}
trap stop_busy EXIT
trap 'exit 130' INT TERM
for core in 0 1; do
  timeout "$bound_seconds" taskset -c "$core" bash -c 'while :; do :; done' &
  busy+=("$!")
done

status=0
summary=()
for build in "${builds[@]}"; do
  case "$build" in
    sanitize) dir=build-test; configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON ;;
    release) dir=build-release; configure "$dir" -DCMAKE_BUILD_TYPE=Release ;;
    *) echo "unknown build: $build" >&2; exit 2 ;;
  esac
  mkdir -p "$dir/load-logs"
  passed=0
  start=$SECONDS
  for ((run = 1; run <= runs; run++)); do
    log="$dir/load-logs/run-$run.log"
    run_start=$SECONDS
    if VELMORA_FAULT_REPEATS=5 taskset -c "$cores" \
         ctest --test-dir "$dir" -L connectivity -j 2 --timeout 600 --output-on-failure >"$log" 2>&1; then
      passed=$((passed + 1))
      echo "$build run $run: passed ($((SECONDS - run_start)) s)"
      rm -f "$log"
    else
      status=1
      echo "$build run $run: FAILED ($((SECONDS - run_start)) s): $(grep -E '^\s*[0-9]+ - ' "$log" | tr -s ' ' | tr '\n' ';')"
    fi
  done
  summary+=("$build: $passed of $runs runs passed in $((SECONDS - start)) s")
done
stop_busy
printf '%s\n' "${summary[@]}"
exit "$status"
