#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz (or $VELMORA_FUZZ_BUILD):
#   fuzz/build.sh [harness...]     (default: every harness)
# Harness names are the file names in fuzz/ without "_fuzzer.cpp".
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VELMORA_FUZZ_BUILD:-build-fuzz}"
jobs="${VELMORA_FUZZ_JOBS:-4}"
clang_version="${VELMORA_CLANG_VERSION:-14}"
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
flags+=" -fno-sanitize-recover=undefined -fsanitize-ignorelist=$PWD/fuzz/ubsan-ignorelist.txt"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="clang-$clang_version" -DCMAKE_CXX_COMPILER="clang++-$clang_version" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF -DVELMORA_UNITY_BUILD=OFF >/dev/null
if [ "$#" -eq 0 ]; then
  targets=(fuzzers)
else
  targets=()
  for name in "$@"; do targets+=("${name}_fuzzer"); done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
