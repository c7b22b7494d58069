#!/usr/bin/env bash
# Fuzzes every harness (or the ones named) for the given number of seconds
# each, at most $VELMORA_FUZZ_PARALLEL (default 2) at a time, after
# fuzz/build.sh built them:
#   fuzz/run.sh SECONDS [harness...]
# Each fuzzer starts from its seed corpus (fuzz/corpus/<harness>, left as it
# is) and the crash reproducers (fuzz/crashes/<harness>); what it adds goes
# to <build>/fuzz-work/<harness>, its findings to
# <build>/fuzz-artifacts/<harness>/ and its output to
# <build>/fuzz-logs/<harness>.log. The last lines give each harness's runs,
# time and findings. A finding worth keeping becomes a reproducer in
# fuzz/crashes/<harness>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -lt 1 ]; then
  echo "usage: fuzz/run.sh SECONDS [harness...]" >&2
  exit 2
fi
seconds="$1"
shift
build="${VELMORA_FUZZ_BUILD:-build-fuzz}"
parallel="${VELMORA_FUZZ_PARALLEL:-2}"
if [ "$#" -eq 0 ]; then
  set -- $(ls fuzz/*_fuzzer.cpp | sed 's|fuzz/||; s|_fuzzer.cpp||')
fi
mkdir -p "$build/fuzz-logs"

fuzz_one() {
  local name="$1"
  local fuzzer="$build/fuzz/${name}_fuzzer"
  local work="$build/fuzz-work/$name"
  local artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$work" "$artifacts" "fuzz/crashes/$name"
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0" \
    "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$name" "fuzz/crashes/$name" \
    >"$build/fuzz-logs/$name.log" 2>&1 || true
}

running=0
for name in "$@"; do
  if [ ! -x "$build/fuzz/${name}_fuzzer" ]; then
    echo "$name: not built (fuzz/build.sh $name)" >&2
    continue
  fi
  fuzz_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

printf '%-18s %12s %8s  %s\n' harness runs seconds findings
for name in "$@"; do
  log="$build/fuzz-logs/$name.log"
  [ -f "$log" ] || continue
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  # A run that stopped at a finding prints no "Done" line: its last status
  # line tells how far it came.
  time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' | tail -1 || true)
  found=$(ls "$build/fuzz-artifacts/$name" 2>/dev/null | tr '\n' ' ')
  printf '%-18s %12s %8s  %s\n' "$name" "${runs:-?}" "${time:-?}" "${found:-none}"
done
