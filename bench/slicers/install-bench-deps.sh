#!/usr/bin/env bash
# Installs the Debian packages that only the slicer comparison of
# compare_slicers.sh needs: the two comparison slicers' command lines, the
# definition files CuraEngine reads (shipped with the cura package), GNU time
# for peak memory, and valgrind (callgrind) and perf for korvoit's profile.
# Never run by CI or by scripts/install-deps.sh. Idempotent: returns at once
# when all are present.
set -euo pipefail

packages=(cura-engine cura prusa-slicer time valgrind linux-perf python3)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing (benchmark only): ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
