#!/bin/sh
# Runs a test program with another face as the default sans-serif face: the
# look tests drawn in a face whose signs are thinner or whose words are wider
# than the desktop's. FONTCONFIG_FILE names a fontconfig file that prefers
# the face over the desktop's own settings; VELMORA_LOOK_FACE tells the
# tests which face they must find drawn. Where the face is the default
# already, the ordinary run tests it and this one is skipped (status 77).
#
#   with_face.sh <face> <fontconfig file> <command...>
face="$1"
config="$2"
shift 2
default=$(fc-match -f '%{family[0]}' sans-serif)
if [ "$default" = "$face" ]; then
  echo "$face is the default sans-serif face here: the ordinary run draws in it."
  exit 77
fi
echo "Drawn in $face instead of the default $default."
FONTCONFIG_FILE="$config"
VELMORA_LOOK_FACE="$face"
export FONTCONFIG_FILE VELMORA_LOOK_FACE
exec "$@"
