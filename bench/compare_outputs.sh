#!/usr/bin/env bash
# Are korvoit's build files and summaries byte for byte the same as those of
# another revision, or of another thread count? Slices the sample job and the
# slicer-comparison models (torus, arch and ball on a post, supports off and
# on) with both and compares the outputs. For the cases with supports it also
# prints how much support each side's build prints (bench/support_paths.py)
# and how long each side's run took (one run each: for timings that count,
# bench/slicers/compare_slicers.sh).
#
#   bench/compare_outputs.sh [--ref REV | --threads "A B"] [--scale N] [--keep]
#
#   --ref REV     the revision to compare with (default HEAD); it is built in
#                 a temporary git worktree (Release, korvoit only)
#   --threads "A B"  no other revision: the current tree run with
#                 KORVOIT_THREADS=A against the same with KORVOIT_THREADS=B
#   --scale N     models with N times fewer triangles (default 1; 10 is quick)
#   --build-dir D the current tree's Release build (default build-compare)
#   --keep        keep the scratch folder
#
# Exit status 0 when every output is identical, 1 otherwise.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
ref=HEAD
scale=1
keep=0
build_dir=$repo/build-compare
threads=""
while [ $# -gt 0 ]; do
  case "$1" in
    --ref) ref=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d /tmp/korvoit-compare.XXXXXX)
cleanup() {
  git -C "$repo" worktree remove --force "$work/ref-src" >/dev/null 2>&1 || true
  if [ "$keep" -eq 0 ]; then rm -rf "$work"; else echo "scratch folder kept: $work"; fi
}
trap cleanup EXIT

build() {  # build SRC BUILD
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_BENCH=OFF >/dev/null
  cmake --build "$2" --target korvoit korvoit-crypt >/dev/null
}

# The thread count of each side: both the machine's default unless --threads.
ref_threads="" cur_threads=""
if [ -n "$threads" ]; then
  read -r ref_threads cur_threads <<<"$threads"
  if [ -z "$cur_threads" ]; then echo "--threads needs two counts" >&2; exit 2; fi
  echo "building the current tree (Release); KORVOIT_THREADS $ref_threads against $cur_threads"
  build "$repo" "$build_dir"
else
  echo "building the current tree and $ref (Release)"
  build "$repo" "$build_dir"
  git -C "$repo" worktree add --detach "$work/ref-src" "$ref" >/dev/null 2>&1
  build "$work/ref-src" "$work/ref-build"
fi

models=$work/models
mkdir -p "$models"
python3 "$repo/bench/slicers/make_bench_models.py" "$models" --scale "$scale" >/dev/null
model_field() {  # model_field STL COLUMN
  awk -F'\t' -v n="$1" -v c="$2" 'NR > 1 && $1 == n { print $c }' "$models/models.tsv"
}

job() {  # job STL SUPPORTS(0|1) OUT: one model on extruder 1, no raft
  local stl=$1 supports=$2
  cat > "$3" <<JOB
<?xml version="1.0" ?>
<Korvo_Creation>
    <default_units>MM</default_units>
    <default_raft_extruderID>-1</default_raft_extruderID>
    <default_supports_extruderID>$([ "$supports" -eq 1 ] && echo 1 || echo -1)</default_supports_extruderID>
    <default_korvo>KORVO3</default_korvo>
    <default_layer_thickness>0.1925</default_layer_thickness>
    <default_density>HOLLOW</default_density>
    <default_hatch>LINES</default_hatch>
    <x_size>$(printf '%.4f' "$(model_field "$stl" 4)")</x_size>
    <y_size>$(printf '%.4f' "$(model_field "$stl" 5)")</y_size>
    <Extruder>
        <id>1</id>
        <material>PLA_WHITE</material>
        <name>$stl</name>
    </Extruder>
</Korvo_Creation>
JOB
}

# run WHICH CASE FILES... (the job file first): slices one case with one build
run() {
  local which=$1 case=$2; shift 2
  local dir="$work/$which/$case" support="$work/$which/support"
  mkdir -p "$dir"
  if [ ! -d "$support/korvoit" ]; then
    mkdir -p "$support"
    cp -R "$([ "$which" = cur ] || [ -n "$threads" ] && echo "$build_dir" ||
             echo "$work/ref-build")/tool/korvoit" "$support/korvoit"
  fi
  cp "$@" "$dir/"
  local status=0 count
  count=$([ "$which" = cur ] && echo "$cur_threads" || echo "$ref_threads")
  local timer=()
  [ -x /usr/bin/time ] && timer=(/usr/bin/time -f "%e %U %S" -o "$dir/time")
  (cd "$dir" && env -u KORVOIT_KEY_TEXT ${count:+KORVOIT_THREADS=$count} \
     VELMORA_SUPPORT_DIR="$support" \
     "${timer[@]}" "$support/korvoit/korvoit" "$(basename "$1")" >/dev/null \
     2>"$dir/korvoit.log") || status=$?
  echo "$status" > "$dir/status"
}

cases=()
add_case() {  # add_case NAME FILES...
  local name=$1; shift
  cases+=("$name")
  run ref "$name" "$@"
  run cur "$name" "$@"
}

add_case sample "$repo/samples/cube.xml" "$repo/samples/cube_Left.stl" "$repo/samples/cube_Right.stl"
sed 's|<default_supports_extruderID>-1<|<default_supports_extruderID>2<|' \
  "$repo/samples/cube.xml" > "$work/cube.xml"
add_case sample-supports "$work/cube.xml" "$repo/samples/cube_Left.stl" "$repo/samples/cube_Right.stl"
for model in torus arch sphere_post; do
  for supports in 0 1; do
    job "$model.stl" "$supports" "$work/$model.xml"
    add_case "$model-supports-$supports" "$work/$model.xml" "$models/$model.stl"
  done
done

crypt=$build_dir/korvoit/job/korvoit-crypt
echo "support printed (mm of support paths, layers) and run time (wall s, CPU s):"
for c in "${cases[@]}"; do
  case $c in sample|*-supports-0) continue ;; esac
  for which in ref cur; do
    build=$(ls "$work/$which/$c"/*.korvo3 2>/dev/null | head -1 || true)
    [ -n "$build" ] || continue
    paths=$(python3 "$here/support_paths.py" "$crypt" "$build" | awk '{print $1" mm, "$3" layers"}')
    took=$([ -f "$work/$which/$c/time" ] && awk '{printf "%s s, %.2f s", $1, $2 + $3}' \
           "$work/$which/$c/time" || echo "-")
    echo "  $c $which: $paths; $took"
  done
done

differ=0
for c in "${cases[@]}"; do
  ok=1
  if ! cmp -s "$work/ref/$c/status" "$work/cur/$c/status"; then ok=0; fi
  for f in "$work/ref/$c"/*.korvo3 "$work/ref/$c"/*_summary.xml; do
    [ -e "$f" ] || continue
    cmp -s "$f" "$work/cur/$c/$(basename "$f")" || ok=0
  done
  for f in "$work/cur/$c"/*.korvo3 "$work/cur/$c"/*_summary.xml; do
    [ -e "$f" ] || continue
    [ -e "$work/ref/$c/$(basename "$f")" ] || ok=0
  done
  if [ "$ok" -eq 1 ]; then
    echo "same:    $c (exit $(cat "$work/cur/$c/status"))"
  else
    echo "DIFFERS: $c (exit $(cat "$work/ref/$c/status") before, $(cat "$work/cur/$c/status") now)"
    differ=1
  fi
done
exit "$differ"
