#!/usr/bin/env bash
# Builds the model reader's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it. A manual step, not part of
# ./test.sh. Packages: clang and libclang-rt-14-dev (scripts/install-deps.sh).
#   run_fuzz.sh [SECONDS] [JOBS]     defaults: 600 seconds, 2 jobs
# Work folder: build-fuzz/ in the source tree (corpus, crash files, log).
set -euo pipefail
seconds="${1:-600}"
jobs="${2:-2}"
root="$(cd "$(dirname "$0")/../../../.." && pwd)"
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/seeds" "$out/crashes"

sources=(
  "$root"/platform/opennurbs/*.cpp
  "$root"/platform/QRNONUtilities/*.cpp
  "$root"/tests/platform/QRNONUtilities/fuzz/model_reader_fuzz.cpp
)
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "${sources[@]}" -lassimp -o "$out/model_reader_fuzz"

cd "$out"
rm -f fuzz-*.log
export LSAN_OPTIONS="suppressions=$root/tests/platform/QRNONUtilities/fuzz/lsan.supp:print_suppressions=0"
FUZZ_SEED_DIR="$out/seeds" ./model_reader_fuzz -runs=0 seeds >/dev/null 2>&1
./model_reader_fuzz corpus seeds -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
  -max_len=65536 -rss_limit_mb=2048 -timeout=20 -artifact_prefix=crashes/ \
  -print_final_stats=1 > fuzz.log 2>&1 || true
tail -5 fuzz.log
for log in fuzz-*.log; do [ -f "$log" ] && grep -h "stat::\|ERROR\|SUMMARY" "$log" | head -12; done
echo "corpus: $(ls corpus | wc -l) inputs; crashes: $(ls crashes | wc -l) (in $out/crashes)"
