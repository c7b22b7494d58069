#!/usr/bin/env bash
# Installs what is needed, builds the project and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF
cmake --build build

# The main job: korvoit slices the sample job (two models, two extruders) as
# the application runs it: a support folder whose korvoit/ subfolder is the
# tool folder, the job file and its STL files in a hand-off folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/support" "$work/handoff"
cp -R build/tool/korvoit "$work/support/korvoit"
cp samples/cube.xml samples/cube_Left.stl samples/cube_Right.stl "$work/handoff/"

tool="$work/support/korvoit/korvoit"
status=0
(cd "$work/handoff" && VELMORA_SUPPORT_DIR="$work/support" "$tool" cube.xml "$tool") \
  2> "$work/korvoit.log" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/korvoit.log" >&2
  echo "korvoit failed with exit status $status" >&2
  exit "$status"
fi

out="$root/build/sample-output"
rm -rf "$out"
mkdir -p "$out"
cp "$work/handoff/cube.korvo3" "$work/handoff/cube_summary.xml" "$work/korvoit.log" "$out/"
build/korvoit/job/korvoit-crypt decipher "$out/cube.korvo3" "$out/cube_build_text.txt"

value() { sed -n "s/^<$1>\(.*\)<\/$1>.*/\1/p" "$out/cube_summary.xml" | tr -d '\r'; }
echo
echo "korvoit sliced samples/cube.xml; the hand-off folder holds afterwards:" \
  "$(ls "$work/handoff" | tr '\n' ' ')"
echo "  build file:  $out/cube.korvo3 ($(stat -c %s "$out/cube.korvo3") bytes, enciphered)"
echo "  summary:     $out/cube_summary.xml"
echo "  build text:  $out/cube_build_text.txt (deciphered with korvoit-crypt)"
echo "  korvoit log: $out/korvoit.log"
echo "  $(value LayerCount) layers, $(value ModelHeight) mm high, about $(value Time) minutes;" \
  "ABS $(value MaterialWeightE1) g, PLA $(value MaterialWeightE2) g"
