#!/bin/sh
# The standalone check over a tree of its own: a batch whose second source
# uses what only the first includes, and a header that uses what it does not
# include, are found; once mended and recorded, nothing is compiled again
# until a header a source includes changes.
#   standalone_check_test.sh SCRIPT CXX
set -eu
script=$1
cxx=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
tree=$work/tree
build=$tree/build
mkdir -p "$tree/scripts" "$tree/app" "$build/lib.dir/Unity"
cd "$tree/app"
git init -q ..

printf '#pragma once\nint first();\n' > first.h
printf '#pragma once\nint second();\n' > second.h
printf '#pragma once\n#include <string>\ninline std::vector<int> numbers;\n' > lone.h
printf '#include "app/first.h"\n#include <utility>\n#include "app/lone.h"\nint first() { int a = 1; return std::move(a); }\n' > first.cpp
printf '#include "app/second.h"\nint second() { int b = 2; return std::move(b); }\n' > second.cpp
printf '#include "%s/app/first.cpp"\n#include "%s/app/second.cpp"\n' "$tree" "$tree" > "$build/lib.dir/Unity/unity_0_cxx.cxx"
printf '[{"directory": "%s", "file": "%s", "command": "%s -std=c++20 -I%s -o lib.o -c %s"}]\n' \
  "$build" "$build/lib.dir/Unity/unity_0_cxx.cxx" "$cxx" "$tree" "$build/lib.dir/Unity/unity_0_cxx.cxx" \
  > "$build/compile_commands.json"
git add first.h second.h lone.h first.cpp second.cpp

fail() { echo "standalone check: $*" >&2; cat "$work/out" >&2; exit 1; }
check() { python3 "$script" "$build" --source "$tree" --jobs 2 "$@" > "$work/out" 2>&1; }

if check --all; then fail "a tree with two faults passed"; fi
grep -q "does not compile on its own: app/second.cpp" "$work/out" || fail "second.cpp not found"
grep -q "does not compile on its own: app/lone.h" "$work/out" || fail "lone.h not found"
grep -q "does not compile on its own: app/first.cpp" "$work/out" && fail "first.cpp, the batch's first, was compiled"

printf '#include "app/second.h"\n#include <utility>\nint second() { int b = 2; return std::move(b); }\n' > second.cpp
printf '#pragma once\n#include <vector>\ninline std::vector<int> numbers;\n' > lone.h
check --all || fail "the mended tree failed"
grep -q "^2 sources and headers compiled on their own, 0 failed" "$work/out" || fail "not both compiled"
check || fail "the recorded tree failed"
grep -q "^0 sources and headers compiled on their own, 0 failed; 2 unchanged" "$work/out" || fail "compiled again"

printf '#pragma once\n#include <cstddef>\nint second();\n' > second.h
check || fail "the changed header's source failed"
grep -q "^1 sources and headers compiled on their own, 0 failed; 1 unchanged" "$work/out" ||
  fail "a changed header's source was not compiled again"
check --record || fail "recording the change failed"
check || fail "the recorded change failed"
grep -q "^0 sources and headers compiled on their own, 0 failed; 2 unchanged" "$work/out" ||
  fail "the recorded change was compiled again"
echo "standalone check: faults found, the record kept, a changed header's source compiled again"
