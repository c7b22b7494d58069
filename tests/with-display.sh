#!/bin/sh
# Runs a widget test program on an X display. A test run that started one
# virtual display for all its widget tests names it in VELMORA_TEST_DISPLAY;
# otherwise the program gets a private virtual display of its own, which
# takes a few seconds to start.
if [ -n "${VELMORA_TEST_DISPLAY:-}" ]; then
  DISPLAY="$VELMORA_TEST_DISPLAY"
  export DISPLAY
  exec "$@"
fi
exec xvfb-run -a "$@"
