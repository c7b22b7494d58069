#!/usr/bin/env bash
# Installs what is needed, builds the project and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF
cmake --build build

# The main job: the sample job (two models, two extruders) printed as the
# application's Print button prints it, through a simulated printer on a
# loopback address: print-sample finds the printer, slices the job with
# korvoit, packs the print file, sends it, starts the build and reads its
# status back. The support folder is a temporary one.
work=$(mktemp -d)
simulator=""
stop() {
  if [ -n "$simulator" ]; then
    kill "$simulator" 2>/dev/null || true
    wait "$simulator" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT

# An address of this run's own, so that two runs never meet.
address="127.47.$(( $$ % 250 + 1 )).$(( ($$ / 250) % 250 + 1 ))"
build/tools/printer-sim --address "$address" --seconds 600 > "$work/printer-sim.log" 2>&1 &
simulator=$!
for _ in $(seq 100); do
  grep -q "ready" "$work/printer-sim.log" && break
  kill -0 "$simulator" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "ready" "$work/printer-sim.log"; then
  cat "$work/printer-sim.log" >&2
  echo "the simulated printer did not start on $address" >&2
  exit 1
fi
echo "Simulated printer listening on $address"

out="$root/build/sample-output"
rm -rf "$out"
mkdir -p "$out/print-file"
status=0
VELMORA_SUPPORT_DIR="$work/support" build/tool/print-sample --printer "$address" --keep "$out" \
  samples/cube.xml || status=$?
if [ "$status" -ne 0 ]; then
  echo "print-sample failed with exit status $status (korvoit's log: $out/korvoit.log)" >&2
  exit "$status"
fi

printfile="$work/support/KorvoFiles/cube.korvo3"
cp "$printfile" "$out/print-file/"
build/korvoit/job/korvoit-crypt decipher "$out/cube.korvo3" "$out/cube_build_text.txt"
held=$(sed -n 's/.*file cube.korvo3: \([0-9]*\) bytes, sha256 \([0-9a-f]*\).*/\1 \2/p' "$work/printer-sim.log")
packed="$(stat -c %s "$printfile") $(sha256sum "$printfile" | cut -d' ' -f1)"
if [ "$held" != "$packed" ]; then
  echo "the simulated printer holds \"$held\", the print file is \"$packed\"" >&2
  exit 1
fi

value() { sed -n "s/^<$1>\(.*\)<\/$1>.*/\1/p" "$out/cube_summary.xml" | tr -d '\r'; }
echo
echo "samples/cube.xml printed through the simulated printer at $address:" \
  "found, sliced, packed, sent ${packed%% *} bytes (the printer holds identical bytes)," \
  "build started, status read back."
echo "  print file:  $out/print-file/cube.korvo3 (${packed%% *} bytes)"
echo "  build file:  $out/cube.korvo3 ($(stat -c %s "$out/cube.korvo3") bytes, enciphered)"
echo "  summary:     $out/cube_summary.xml"
echo "  build text:  $out/cube_build_text.txt (deciphered with korvoit-crypt)"
echo "  korvoit log: $out/korvoit.log"
echo "  $(value LayerCount) layers, $(value ModelHeight) mm high, about $(value Time) minutes;" \
  "ABS $(value MaterialWeightE1) g, PLA $(value MaterialWeightE2) g"
