#!/usr/bin/env bash
# Installs the Debian packages that only the slicer comparison of
# compare_slicers.sh needs: the two comparison slicers' command lines, the
# definition files CuraEngine reads (shipped with the cura package), GNU time
# for peak memory, and valgrind (callgrind) and perf for korvoit's profile.
# Never run by CI or by scripts/install-deps.sh. Idempotent: returns at once
# when all are present.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/apt-install.sh"

packages=(cura-engine cura prusa-slicer time valgrind linux-perf python3)

apt_install_missing " (benchmark only)" "${packages[@]}"
