#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: returns at once when everything is present.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/apt-install.sh"

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config lld python3 git
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  libssl-dev admesh libpolyclipping-dev libxml2-dev libtinyxml-dev
  rapidjson-dev libboost-regex-dev libboost-system-dev libboost-thread-dev
  libassimp-dev clang libclang-rt-14-dev clang-format
  libepoxy-dev libegl-dev libgl-dev libx11-dev libegl-mesa0 libgl1-mesa-dri xvfb xauth
  qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins libplist-dev libsqlite3-dev libsecret-1-dev fonts-dejavu-core
  # A second face for the look tests (tests/app/CMakeLists.txt).
  fonts-noto-core
  # A window manager that frames windows, for the framed-window tests.
  openbox
  liblodepng-dev libcpp-httplib-dev qt6-webengine-dev zlib1g-dev
)

apt_install_missing "" "${packages[@]}"

# The 3DM reader runs on Node.js (Debian's, where there is none) with the
# format's own library, rhino3dm, at the version its lock file pins; npm
# fetches it only when that version is not installed yet.
node_packages=()
command -v node >/dev/null 2>&1 || node_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || node_packages+=(npm)
apt_install_missing " (Node.js)" "${node_packages[@]}"
reader="$(dirname "${BASH_SOURCE[0]}")/../platform/QRNONUtilities/reader/3dm"
version() { sed -n "s/^ *\"$1\": \"\([^\"]*\)\".*/\1/p" "$2" 2>/dev/null | head -n 1; }
pinned=$(version rhino3dm "$reader/package.json")
if [ "$(version version "$reader/node_modules/rhino3dm/package.json")" != "$pinned" ] ||
  [ ! -f "$reader/node_modules/rhino3dm/rhino3dm.wasm" ]; then
  echo "installing rhino3dm $pinned (npm)"
  (cd "$reader" && npm ci --ignore-scripts --no-audit --no-fund)
fi
