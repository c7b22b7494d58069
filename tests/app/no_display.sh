#!/bin/sh
# Started where no window can be shown, velmora-print says so in its own
# words and exits with status 2: with no display named, and with a display
# named that cannot be reached.
#
#   no_display.sh <velmora-print>
program="$1"
status=0

# expect <case> <command...>
expect() {
  name="$1"
  shift
  output=$("$@" 2>&1)
  code=$?
  if [ "$code" -ne 2 ] || ! printf '%s\n' "$output" | grep -q "velmora-print: no window can be shown"; then
    echo "$name: exit status $code, output:"
    printf '%s\n' "$output"
    status=1
  fi
}

expect "no display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program"
# A display number no X server serves (a socket that does not exist).
expect "display unreachable" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000 "$program"
exit "$status"
