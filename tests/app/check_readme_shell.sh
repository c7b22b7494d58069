#!/bin/sh
# The shell blocks of a README section run when copied from the raw file
# as they stand (with whatever indentation the file gives them): each
# parses (bash -n) and each here-document's terminator is a line of its own
# that the shell recognises (at column 0; tabs only after "<<-").
# Prints each block that would not run.
#
#   check_readme_shell.sh <README.md> <heading line>
set -eu
readme="$1"
heading="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the section's ```sh blocks, raw, to $work/block.N.
awk -v heading="$heading" -v work="$work" '
  $0 == heading { inside = 1; next }
  !inside { next }
  fence == 0 && /^#/ { exit }
  /^[ \t]*```/ {
    if (fence == 0 && $0 ~ /^[ \t]*```sh[ \t]*$/) { fence = 1; count++; file = work "/block." count; printf "" > file }
    else if (fence == 1) { fence = 0; close(file) }
    next
  }
  fence == 1 { print >> file }
  END { if (!inside) exit 2 }
' "$readme" || { echo "no section \"$heading\" in $readme"; exit 1; }

status=0
found=0
for block in "$work"/block.*; do
  [ -e "$block" ] || continue
  found=$((found + 1))
  n="${block##*.}"
  # Each here-document's word, and whether it may be tab-indented.
  words=$(sed -n "s/.*<<\(-\{0,1\}\)[[:space:]]*[\"']\{0,1\}\([A-Za-z_][A-Za-z0-9_]*\)[\"']\{0,1\}.*/\1\2/p" "$block")
  for entry in $words; do
    case "$entry" in
      -*) word="${entry#-}"; pattern="^	*$word\$" ;;
      *) word="$entry"; pattern="^$word\$" ;;
    esac
    if ! grep -q "$pattern" "$block"; then
      echo "block $n: the here-document \"$word\" never ends (its terminator is not at column 0):"
      sed 's/^/  | /' "$block"
      status=1
    fi
  done
  if ! errors=$(bash -n "$block" 2>&1) || [ -n "$errors" ]; then
    echo "block $n does not parse:"
    printf '%s\n' "$errors"
    status=1
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no shell blocks in \"$heading\""
  status=1
fi
exit "$status"
