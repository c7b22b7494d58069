#!/bin/sh
# The standalone check over a tree of its own: a batch whose second source
# uses what only the first includes, and a header that uses what it does not
# include, are both found in one run; once mended and recorded, nothing is
# compiled again until a header a source includes changes, and the record is
# then said to be stale until it is written anew; under a budget a run
# compiles one item at least, names what it left and records only what
# compiled, so that the next run goes on from there.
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
grep -q "^scripts/standalone-checked.txt is stale: 1 sources and headers changed" "$work/out" ||
  fail "the stale record was not said"
grep -q "^scripts/standalone-check.py $build --record compiles them" "$work/out" ||
  fail "how to write the record anew was not said"
check --record || fail "recording the change failed"
grep -q "^scripts/standalone-checked.txt written anew" "$work/out" || fail "the new record was not said"
check || fail "the recorded change failed"
grep -q "^0 sources and headers compiled on their own, 0 failed; 2 unchanged" "$work/out" ||
  fail "the recorded change was compiled again"
grep -q "stale\|written" "$work/out" && fail "a fresh record was said to be stale or written"

# Both items changed, a budget spent at once: one each run.
printf '#pragma once\n#include <cstddef>\n#include <utility>\nint second();\n' > second.h
printf '// all of it\n' >> lone.h
check --record --budget 0 || fail "the first run under the budget failed"
grep -q "^1 sources and headers compiled on their own, 0 failed; 0 unchanged since they last did; 1 left unchecked" \
  "$work/out" || fail "not one compiled and one left under the budget"
grep -q "^Left for a later run, the budget of 0 s spent: app/" "$work/out" || fail "what was left was not named"
grep -q "^The 1 left are not in it yet: scripts/standalone-check.py $build --record compiles them" "$work/out" ||
  fail "how to check what was left was not said"
check --record --budget 0 || fail "the second run under the budget failed"
grep -q "^1 sources and headers compiled on their own, 0 failed; 1 unchanged since they last did$" "$work/out" ||
  fail "the second run did not go on from the first"
grep -q "left" "$work/out" && fail "the second run left one"
echo "standalone check: faults found, the record kept and said stale, a changed header's source compiled again, a budget kept"
