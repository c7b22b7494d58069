#!/bin/sh
# The application's layers include only what their rules allow: the ports
# themselves alone; the core the ports, the log and the platform's
# foundation, each of its areas only the areas below it; the adapters the
# ports and the libraries they adapt; the widgets the core and the ports.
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
# The core's areas, from the bottom up, each with the areas it links
# (app/core/CMakeLists.txt): account and settings stand side by side over
# the shelf, print over settings, the shell over all.
core_area() {
  area="$1"
  shift
  areas=""
  for below in "$area" "$@"; do
    areas="$areas app/core/$below"
  done
  # shellcheck disable=SC2086
  check "core/$area" $areas app/ports app/logging platform/Foundation
}
core_area base
core_area printers base
core_area shelf printers base
core_area settings shelf printers base
core_area print settings shelf printers base
core_area account shelf printers base
core_area shell account print settings shelf printers base
check adapters app/adapters app/ports app/logging app/webservices platform/Foundation connectivity/bridge viewer
check ui app/ui app/core app/ports app/logging
exit "$status"
