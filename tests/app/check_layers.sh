#!/bin/sh
# The application's layers include only what their rules allow: the ports
# themselves alone; the core the ports, the log and the platform's
# foundation, each of its areas only the areas below it; the adapters the
# ports and the libraries they adapt; the widgets the core and the ports,
# each of their areas only the areas below it.
# Prints each include that breaks a rule.
# The build enforces the same (each layer's own include root; the
# AppLayerProbe tests); this check also names the offending line.
#
#   check_layers.sh <source folder>
set -eu
root="$1/app"
status=0
tree="app|platform|connectivity|viewer|korvoit|formats|tools|tests|bench"

# check <layer> <allowed prefix>...
check() {
  layer="$1"
  shift
  pattern=$(printf '%s|' "$@")
  pattern="${pattern%|}"
  # Every include in quotes, and those in angle brackets of the source tree.
  found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*(\"|<($tree)/)" "$root/$layer" \
    | grep -Ev "#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" || true)
  if [ -n "$found" ]; then
    echo "app/$layer includes what its layer may not:"
    echo "$found"
    status=1
  fi
}

check ports app/ports
check core app/core app/ports app/logging platform/Foundation
# area <layer> "<what every area of the layer may use>" <area> <areas below>...:
# an area of a layer (app/<layer>/<area>) includes itself, the areas below
# it and what the whole layer may use.
area() {
  layer="$1"
  common="$2"
  name="$3"
  shift 3
  areas=""
  for below in "$name" "$@"; do
    areas="$areas app/$layer/$below"
  done
  # shellcheck disable=SC2086
  check "$layer/$name" $areas $common
}
# The core's areas, from the bottom up, each with the areas it links
# (app/core/CMakeLists.txt): account and settings stand side by side over
# the shelf, print over settings, the shell over all.
core_uses="app/ports app/logging platform/Foundation"
area core "$core_uses" base
area core "$core_uses" printers base
area core "$core_uses" shelf printers base
area core "$core_uses" settings shelf printers base
area core "$core_uses" print settings shelf printers base
area core "$core_uses" account shelf printers base
area core "$core_uses" shell account print settings shelf printers base
check adapters app/adapters app/ports app/logging app/webservices platform/Foundation connectivity/bridge viewer
check ui app/ui app/core app/ports app/logging
# The widgets' areas, from the bottom up, each with the areas it links
# (app/ui/CMakeLists.txt): the pages over common, the shell over them all;
# the browser's pages over common alone.
ui_uses="app/core app/ports app/logging"
area ui "$ui_uses" common
area ui "$ui_uses" printers common
area ui "$ui_uses" shelf printers common
area ui "$ui_uses" settings shelf printers common
area ui "$ui_uses" print settings shelf printers common
area ui "$ui_uses" web common
area ui "$ui_uses" shell print settings shelf printers common
exit "$status"
