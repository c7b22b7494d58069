#!/bin/sh
# Runs a widget test program on a virtual display of its own with a laptop's
# screen, 1366×768, whatever display the other widget tests share.
exec xvfb-run -a -s "-screen 0 1366x768x24" "$@"
