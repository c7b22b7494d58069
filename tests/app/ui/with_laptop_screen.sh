#!/bin/sh
# Runs a widget test program on a virtual display of its own with a laptop's
# screen, whatever display the other widget tests share:
#   with_laptop_screen.sh [--screen WIDTHxHEIGHT] [--window-manager RC] PROGRAM ARGS...
# The screen is 1366×768 unless --screen says otherwise. With
# --window-manager, openbox runs on the display with the configuration file
# RC, framing the program's windows with a title bar and borders; it ends
# with the program, pass or fail.
screen=1366x768
rc=
inside=
while [ $# -gt 0 ]; do
  case "$1" in
  --screen) screen="$2"; shift 2 ;;
  --window-manager) rc="$2"; shift 2 ;;
  --run) inside=1; shift; break ;; # on the display (below)
  *) break ;;
  esac
done
if [ -z "$inside" ]; then
  exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --window-manager "$rc" --run "$@"
fi
[ -n "$rc" ] || exec "$@"
if ! command -v openbox >/dev/null 2>&1; then
  echo "openbox is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# The program waits for openbox to have taken the display (it sets the root
# window's _NET_SUPPORTING_WM_CHECK); openbox ends with the display if this
# script is killed.
openbox --config-file "$rc" &
wm=$!
trap 'kill "$wm" 2>/dev/null' EXIT
trap 'exit 143' TERM INT HUP
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
trap - EXIT
exit "$status"
