#!/usr/bin/env bash
# Fails when the formatter would change a tracked C or C++ file: each is
# checked against the .clang-format nearest to it. Lists the files to mend;
# `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
report=$(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp' |
  xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run --Werror 2>&1 >/dev/null || true)
unformatted=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$report" ]; then
  echo "These files are not as clang-format writes them (clang-format -i mends each):" >&2
  if [ -n "$unformatted" ]; then printf '  %s\n' $unformatted >&2; else printf '%s\n' "$report" >&2; fi
  exit 1
fi
echo "Formatting: every tracked C and C++ file is as clang-format writes it."
