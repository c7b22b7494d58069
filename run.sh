#!/usr/bin/env bash
# Installs what is needed, builds the project and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF
cmake --build build

# The main job: encipher a sample file with korvoit's file cipher and read it
# back, as the tool's configuration files and build files are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp README.md "$work/sample.txt"
build/korvoit/job/korvoit-crypt encipher "$work/sample.txt" "$work/sample.enc" --trailer
build/korvoit/job/korvoit-crypt decipher "$work/sample.enc" "$work/sample.out" --trailer
cmp "$work/sample.txt" "$work/sample.out"
echo "korvoit-crypt: enciphered and deciphered $(stat -c %s "$work/sample.txt") bytes"
