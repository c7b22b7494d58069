#!/usr/bin/env bash
# Slicing time and memory: korvoit beside CuraEngine and PrusaSlicer's command
# line on the same generated models, each on one core and on all cores.
#
#   bench/slicers/compare_slicers.sh [options]
#
#   --build-dir DIR   korvoit's Release build (default: <repo>/build-bench,
#                     or $KORVOIT_BENCH_BUILD); configured and built here with
#                     -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF
#   --no-build        use the build folder as it is
#   --work DIR        scratch folder (default: a new folder under /tmp, removed
#                     at the end unless --keep)
#   --keep            keep the scratch folder (models, jobs, outputs, logs)
#   --runs N          runs per slicer, case and core set (default 3; the table
#                     shows the median wall time and the median peak memory)
#   --cores LIST      the "all cores" set, a taskset core list (default: every
#                     core of the machine, 0-N); on a shared machine keep
#                     others' cores out of it
#   --one-core N      the core of the one-core runs (default: the first of
#                     --cores)
#   --modes LIST      which core sets to run: "one", "all" or "one,all"
#                     (default)
#   --slicers LIST    which slicers, of korvoit,CuraEngine,PrusaSlicer
#                     (default all three)
#   --cases LIST      which cases (default all): torus-supports-off,
#                     arch-supports-off, arch-supports-on,
#                     sphere-post-supports-off, sphere-post-supports-on
#   --markdown        also print the table as docs/performance-history.md's Markdown table
#   --timeout S       limit of one run in seconds (default 600)
#   --profile         also profile korvoit on each case and print the share of
#                     each of its stages: with callgrind (instruction counts,
#                     steady on a busy machine; --profile=callgrind), or with
#                     perf (sampled time; --profile=perf)
#   --scale N         models with N times fewer triangles (default 1)
#
# Cases: a 100,000-triangle torus (supports off), a 102,404-triangle arch
# whose 40 mm tunnel roof overhangs (supports off, then on) and a
# 155,000-triangle ball on a post (supports off, then on). Every case runs
# on one core and on all cores: each run is pinned with taskset to its core
# set and told to use that many threads (korvoit KORVOIT_THREADS,
# CuraEngine -m, PrusaSlicer follows the affinity), and measured with GNU
# time -v (elapsed wall time, user + system CPU time, maximum resident set
# size). The comparison slicers are benchmark-only tools: install them with
# bench/slicers/install-bench-deps.sh; this script installs nothing and marks
# a missing tool in the table.
#
# Settings, as alike as the three tools allow (korvoit's come from its
# standard ABS/PLA "Hollow" print mode, which the job file selects):
#   layer height   korvoit 0.1925 mm (its standard layer); PrusaSlicer 0.1925;
#                  CuraEngine 0.1925 given, kept in whole micrometres (0.193)
#   first layer    the same height as the others
#   walls          one perimeter
#   skins          3 bottom, 4 top layers
#   fill           parallel lines 4.5 mm apart (korvoit's LINES hatch spacing;
#                  CuraEngine infill_line_distance 4.5; PrusaSlicer rectilinear
#                  10 %, which is 4.5 mm with its 0.45 mm infill lines)
#   adhesion       no raft; a one-line skirt (korvoit's print mode has one)
#   supports       off, or on with a 45 degree overhang threshold
#                  (korvoit's standard support angle)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

build_dir=${KORVOIT_BENCH_BUILD:-$repo/build-bench}
do_build=1
work=""
keep=0
runs=3
limit=600
profile=""
scale=1
all_cores="0-$(($(nproc) - 1))"
one_core=""
modes="one,all"
slicers="korvoit,CuraEngine,PrusaSlicer"
case_list=""
markdown=0

while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --work) work=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --runs) runs=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --profile) profile=callgrind; shift ;;
    --profile=callgrind|--profile=perf) profile=${1#--profile=}; shift ;;
    --scale) scale=$2; shift 2 ;;
    --cores) all_cores=$2; shift 2 ;;
    --one-core) one_core=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    --slicers) slicers=$2; shift 2 ;;
    --cases) case_list=$2; shift 2 ;;
    --markdown) markdown=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

# ---------------------------------------------------------------- tools
need() {
  command -v "$1" >/dev/null 2>&1 || { echo "missing $1: $2" >&2; exit 1; }
}
need python3 "install python3"
need taskset "util-linux provides it"
need timeout "coreutils provides it"

# Core sets: a taskset list ("2-7", "0,2,4-5") and how many cores it names.
core_count() {
  local n=0 part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then n=$((n + ${part#*-} - ${part%-*} + 1)); else n=$((n + 1)); fi
  done
  echo "$n"
}
[[ $all_cores =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]] ||
  { echo "--cores: a core list like 2-7 or 0,2,4-5" >&2; exit 2; }
[ -n "$one_core" ] || one_core=$(echo "$all_cores" | sed 's/[-,].*//')
[[ $one_core =~ ^[0-9]+$ ]] || { echo "--one-core: one core number" >&2; exit 2; }
wants() {  # wants LIST ITEM: is ITEM in the comma list?
  [[ ",$1," == *",$2,"* ]]
}
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time: run $here/install-bench-deps.sh" >&2; exit 1; }

# A competitor that is missing is reported in the table, not fatal.
cura_bin=$(command -v CuraEngine || true)
prusa_bin=$(command -v prusa-slicer || command -v prusa-slicer-console || true)
cura_defs=""
for d in /usr/share/cura/resources/definitions /usr/share/cura/definitions \
         /usr/local/share/cura/resources/definitions; do
  if [ -f "$d/fdmprinter.def.json" ]; then cura_defs=$d; break; fi
done
cura_extruder=""
for f in "$cura_defs/fdmextruder.def.json" /usr/share/cura/resources/extruders/fdmextruder.def.json; do
  if [ -f "$f" ]; then cura_extruder=$f; break; fi
done
cura_missing=""
[ -n "$cura_bin" ] || cura_missing="CuraEngine not installed (Debian cura-engine)"
[ -n "$cura_missing" ] || [ -n "$cura_defs" ] ||
  cura_missing="fdmprinter.def.json not found (Debian cura ships it)"
[ -n "$cura_missing" ] || [ -n "$cura_extruder" ] ||
  cura_missing="fdmextruder.def.json not found (Debian cura ships it)"
prusa_missing=""
[ -n "$prusa_bin" ] || prusa_missing="prusa-slicer not installed (Debian prusa-slicer)"
if [ -n "$cura_missing$prusa_missing" ]; then
  echo "note: $cura_missing${cura_missing:+; }$prusa_missing" >&2
  echo "      (bench/slicers/install-bench-deps.sh installs the comparison tools)" >&2
fi

# ---------------------------------------------------------------- korvoit
if [ "$do_build" -eq 1 ]; then
  need cmake "run scripts/install-deps.sh"
  need ninja "run scripts/install-deps.sh"
  cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build_dir" --target korvoit korvoit-crypt >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
if [ "$build_type" != "Release" ]; then
  echo "$build_dir is not a Release build (CMAKE_BUILD_TYPE=${build_type:-unset})" >&2
  exit 1
fi
tool_src="$build_dir/tool/korvoit"
crypt="$build_dir/korvoit/job/korvoit-crypt"
[ -x "$tool_src/korvoit" ] || { echo "no korvoit in $tool_src" >&2; exit 1; }

# ---------------------------------------------------------------- scratch
if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/compare-slicers.XXXXXX)
else
  mkdir -p "$work"
fi
if [ "$keep" -eq 0 ]; then trap 'rm -rf "$work"' EXIT; fi
models="$work/models"
python3 "$here/make_bench_models.py" "$models" --scale "$scale" >/dev/null
mkdir -p "$work/support"
rm -rf "$work/support/korvoit"
cp -R "$tool_src" "$work/support/korvoit"
results="$work/results.tsv"
printf 'case\tmodel\ttriangles\tslicer\tlayer_mm\trun\twall_s\tcpu_s\tpeak_kb\tstatus\tnote\tcores\tcpus\n' > "$results"

model_field() {  # model_field NAME COLUMN
  awk -F'\t' -v n="$1" -v c="$2" 'NR > 1 && $1 == n { print $c }' "$models/models.tsv"
}

korvoit_job() {  # korvoit_job STL SUPPORTS(0|1) OUT
  local stl=$1 supports=$2 out=$3 sx sy
  sx=$(model_field "$stl" 4)
  sy=$(model_field "$stl" 5)
  # The job as the application writes it: one model on extruder 1, no raft
  # (-1), supports on extruder 1 or off (-1).
  cat > "$out" <<EOF
<?xml version="1.0" ?>
<Korvo_Creation>
    <client_version>1.0.0</client_version>
    <firmware_version>1.00</firmware_version>
    <firmware_min_version>1.00</firmware_min_version>
    <default_units>MM</default_units>
    <default_raft_extruderID>-1</default_raft_extruderID>
    <default_supports_extruderID>$([ "$supports" -eq 1 ] && echo 1 || echo -1)</default_supports_extruderID>
    <default_korvo>KORVO3</default_korvo>
    <default_layer_thickness>0.1925</default_layer_thickness>
    <default_density>HOLLOW</default_density>
    <default_hatch>LINES</default_hatch>
    <x_size>$(printf '%.4f' "$sx")</x_size>
    <y_size>$(printf '%.4f' "$sy")</y_size>
    <Extruder>
        <id>1</id>
        <material>PLA_WHITE</material>
        <name>$stl</name>
    </Extruder>
</Korvo_Creation>
EOF
}

# measure LOGPREFIX CMD...: one pinned, timed, bounded run in the current
# folder; sets wall, cpu (user + system), peak and status.
measure() {
  local prefix=$1; shift
  local rc=0
  # GNU time starts the slicer itself, so what it measures is the slicer
  # alone: with time outside, every run also counted starting taskset and
  # timeout (about 10 ms on a virtual machine). A run stopped at the limit
  # takes time with it and leaves no figures.
  : >"$prefix.time"
  taskset -c "$cpus" timeout -k 10 "$limit" /usr/bin/time -v -o "$prefix.time" "$@" \
    >"$prefix.out" 2>"$prefix.err" || rc=$?
  wall=$(python3 "$here/slicer_table.py" elapsed "$prefix.time")
  cpu=$(python3 "$here/slicer_table.py" cpu "$prefix.time")
  peak=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$prefix.time")
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    status="timeout"
  elif [ "$rc" -ne 0 ]; then
    status="exit $rc"
  else
    status="ok"
  fi
}

last_error() {  # the last non-empty line of a run's standard error, shortened
  grep -v '^[[:space:]]*$' "$1" 2>/dev/null | grep -v -- ' -s ' | tail -n 1 | cut -c1-160 |
    tr '\t' ' '
}

record() {  # record CASE MODEL SLICER LAYER RUN NOTE (for the current core set)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$(model_field "$2" 2)" \
    "$3" "$4" "$5" "$wall" "${cpu:-}" "${peak:-}" "$status" "$6" "$threads" "$cpus" >> "$results"
}

run_korvoit() {  # run_korvoit CASE STL SUPPORTS RUN
  local dir="$work/$1/$threads/korvoit" stem=${2%.stl} note=""
  mkdir -p "$dir"
  cp "$models/$2" "$dir/"
  korvoit_job "$2" "$3" "$dir/$stem.xml"
  rm -f "$dir/$stem.korvo3" "$dir/${stem}_summary.xml"
  (cd "$dir" && export VELMORA_SUPPORT_DIR="$work/support" KORVOIT_THREADS="$threads" &&
   measure "$dir/run$4" \
    "$work/support/korvoit/korvoit" "$stem.xml"
   if [ "$status" = ok ] && { [ ! -s "$stem.korvo3" ] || [ ! -s "${stem}_summary.xml" ]; }; then
     status="no output"
   fi
   if [ "$status" = ok ]; then
     weight=$(sed -n 's:.*<MaterialWeightE1>\(.*\)</MaterialWeightE1>.*:\1:p' "${stem}_summary.xml" |
              tr -d '\r')
     layers=$(sed -n 's:.*<LayerCount>\(.*\)</LayerCount>.*:\1:p' "${stem}_summary.xml" | tr -d '\r')
     note="$layers layers, ${weight} g"
   else
     note=$(last_error "$dir/run$4.err")
   fi
   record "$1" "$2" korvoit 0.1925 "$4" "$note")
}

cura_args() {  # cura_args SUPPORTS
  local support=false
  [ "$1" -eq 1 ] && support=true
  printf '%s\n' -s layer_height=0.1925 -s layer_height_0=0.1925 \
    -s machine_width=200 -s machine_depth=200 -s machine_height=200 -s center_object=true \
    -s wall_line_count=1 -s top_layers=4 -s bottom_layers=3 \
    -s infill_pattern=lines -s infill_line_distance=4.5 \
    -s adhesion_type=skirt -s skirt_line_count=1 \
    -s support_enable=$support -s support_type=everywhere -s support_angle=45
}

run_cura() {  # run_cura CASE STL SUPPORTS RUN
  local dir="$work/$1/$threads/cura" note=""
  mkdir -p "$dir"
  if [ -n "$cura_missing" ]; then
    wall=""; cpu=""; peak=""; status="not run"
    record "$1" "$2" CuraEngine 0.193 "$4" "$cura_missing"
    return
  fi
  local args=()
  mapfile -t args < <(cura_args "$3")
  # -m takes one digit: nine threads at most.
  (cd "$dir" && measure "$dir/run$4" "$cura_bin" slice "-m$((threads > 9 ? 9 : threads))" \
     -j "$cura_defs/fdmprinter.def.json" \
     "${args[@]}" -e0 -j "$cura_extruder" -e0 -l "$models/$2" -o "$dir/out.gcode"
   if [ "$status" = ok ] && [ ! -s "$dir/out.gcode" ]; then status="no output"; fi
   if [ "$status" = ok ]; then
     note="$(grep -m1 '^;LAYER_COUNT:' out.gcode | cut -d: -f2) layers, $(grep -c '^;TYPE:SUPPORT' out.gcode || true) support sections"
   else
     note=$(last_error "$dir/run$4.err")
   fi
   record "$1" "$2" CuraEngine 0.193 "$4" "$note")
}

run_prusa() {  # run_prusa CASE STL SUPPORTS RUN
  local dir="$work/$1/$threads/prusa" note=""
  mkdir -p "$dir"
  if [ -n "$prusa_missing" ]; then
    wall=""; cpu=""; peak=""; status="not run"
    record "$1" "$2" PrusaSlicer 0.1925 "$4" "$prusa_missing"
    return
  fi
  local support=()
  [ "$3" -eq 1 ] && support=(--support-material --support-material-threshold 45)
  (cd "$dir" && measure "$dir/run$4" "$prusa_bin" --export-gcode \
     --layer-height 0.1925 --first-layer-height 0.1925 --perimeters 1 \
     --top-solid-layers 4 --bottom-solid-layers 3 \
     --fill-pattern rectilinear --fill-density 10% --skirts 1 --raft-layers 0 \
     "${support[@]}" -o "$dir/out.gcode" "$models/$2"
   if [ "$status" = ok ] && [ ! -s "$dir/out.gcode" ]; then status="no output"; fi
   if [ "$status" = ok ]; then
     # With supports on, PrusaSlicer prints support layers at heights of
     # their own between the object's: these are layer changes, not layers.
     note="$(grep -c '^;LAYER_CHANGE' out.gcode || true) layer changes, $(grep -c '^;TYPE:Support material' out.gcode || true) support sections"
   else
     note=$(last_error "$dir/run$4.err")
   fi
   record "$1" "$2" PrusaSlicer 0.1925 "$4" "$note")
}

all_cases=("torus-supports-off torus.stl 0" "arch-supports-off arch.stl 0"
           "arch-supports-on arch.stl 1" "sphere-post-supports-off sphere_post.stl 0"
           "sphere-post-supports-on sphere_post.stl 1")
cases=()
for c in "${all_cases[@]}"; do
  if [ -z "$case_list" ] || wants "$case_list" "${c%% *}"; then cases+=("$c"); fi
done
[ ${#cases[@]} -gt 0 ] || { echo "--cases: none of the known cases" >&2; exit 2; }
core_sets=()
wants "$modes" one && core_sets+=("$one_core")
wants "$modes" all && core_sets+=("$all_cores")
[ ${#core_sets[@]} -gt 0 ] || { echo "--modes: one, all or one,all" >&2; exit 2; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" >&2
echo "slicing $(printf '%s ' "${cases[@]%% *}")with ${slicers//,/, }, $runs run(s) each" \
  "on cores $(printf '%s; ' "${core_sets[@]}")${limit}s limit per run" >&2
for cpus in "${core_sets[@]}"; do
  threads=$(core_count "$cpus")
  for c in "${cases[@]}"; do
    read -r name stl supports <<<"$c"
    for ((r = 1; r <= runs; r++)); do
      # The slicers of one run follow each other, so a load that comes and
      # goes touches them alike.
      if wants "$slicers" korvoit; then run_korvoit "$name" "$stl" "$supports" "$r"; fi
      if wants "$slicers" CuraEngine; then run_cura "$name" "$stl" "$supports" "$r"; fi
      if wants "$slicers" PrusaSlicer; then run_prusa "$name" "$stl" "$supports" "$r"; fi
    done
    echo "  $name on $threads core(s) ($cpus) done" >&2
  done
done

# Did korvoit print supports? Its build text with supports on should differ
# from the one with supports off beyond the header ("^" lines). And are its
# build files and summaries the same whatever the core set?
first_threads=$(core_count "${core_sets[0]}")
support_check="$work/korvoit_checks.txt"
: > "$support_check"
arch_on="$work/arch-supports-on/$first_threads/korvoit/arch.korvo3"
arch_off="$work/arch-supports-off/$first_threads/korvoit/arch.korvo3"
if [ -x "$crypt" ] && [ -s "$arch_on" ] && [ -s "$arch_off" ]; then
  "$crypt" decipher "$arch_on" "$work/arch_on.txt"
  "$crypt" decipher "$arch_off" "$work/arch_off.txt"
  # Header lines start with "^"; the zero padding of the last cipher block
  # differs with the header's length.
  body() { tr -d '\000' < "$1" | grep -av '^\^'; }
  if cmp -s <(body "$work/arch_on.txt") <(body "$work/arch_off.txt"); then
    echo "korvoit: the arch's build text with supports on equals the one with supports off" \
      "(apart from the header): no support was printed" >> "$support_check"
  else
    echo "korvoit: the arch's build text with supports on differs from supports off" \
      "($(body "$work/arch_on.txt" | wc -l) against $(body "$work/arch_off.txt" | wc -l) lines)" \
      >> "$support_check"
  fi
fi
if [ ${#core_sets[@]} -gt 1 ] && wants "$slicers" korvoit; then
  differ=()
  for c in "${cases[@]}"; do
    read -r name stl supports <<<"$c"
    one="$work/$name/$first_threads/korvoit" all="$work/$name/$(core_count "${core_sets[1]}")/korvoit"
    for f in "${stl%.stl}.korvo3" "${stl%.stl}_summary.xml"; do
      cmp -s "$one/$f" "$all/$f" || differ+=("$name/$f")
    done
  done
  if [ ${#differ[@]} -eq 0 ]; then
    echo "korvoit: build files and summaries on one core and on all cores are byte for byte" \
      "the same" >> "$support_check"
  else
    echo "korvoit: one core and all cores DIFFER: ${differ[*]}" >> "$support_check"
  fi
fi

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" >&2
python3 "$here/slicer_table.py" table "$results" "$support_check"
if [ "$markdown" -eq 1 ]; then python3 "$here/slicer_table.py" markdown "$results"; fi

# ---------------------------------------------------------------- profile
# callgrind counts instructions, which a busy machine does not disturb; perf
# samples time (page faults and kernel work included) but needs a quiet one.
profile_case() {  # profile_case NAME STL
  local dir="$work/$1/$first_threads/korvoit" stem=${2%.stl}
  rm -f "$dir/$stem.korvo3" "$dir/${stem}_summary.xml"
  if [ "$profile" = callgrind ]; then
    (cd "$dir" && VELMORA_SUPPORT_DIR="$work/support" timeout -k 10 "$limit" \
       valgrind -q --tool=callgrind --callgrind-out-file="$dir/callgrind.out" \
       "$work/support/korvoit/korvoit" "$stem.xml" >/dev/null 2>"$dir/profile-run.err") ||
      { echo "callgrind run of $1 failed: $(last_error "$dir/profile-run.err")" >&2; return; }
    callgrind_annotate --inclusive=yes --threshold=100 "$dir/callgrind.out" \
      > "$dir/profile-report.txt" 2>/dev/null || true
  else
    (cd "$dir" && VELMORA_SUPPORT_DIR="$work/support" timeout -k 10 "$limit" \
       perf record -q -F 999 --call-graph dwarf,65528 -o "$dir/perf.data" \
       taskset -c "$one_core" "$work/support/korvoit/korvoit" "$stem.xml" \
       >/dev/null 2>"$dir/profile-run.err") ||
      { echo "perf run of $1 failed: $(last_error "$dir/profile-run.err")" >&2; return; }
    perf report -i "$dir/perf.data" --children --stdio --sort symbol -g none \
      > "$dir/profile-report.txt" 2>/dev/null || true
  fi
  echo
  echo "korvoit stages, $1 ($profile: share of the whole run, callees included):"
  python3 "$here/slicer_table.py" stages "$dir/profile-report.txt"
}

if [ -n "$profile" ]; then
  if [ "$profile" = callgrind ] && ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind not found: no profile (Debian valgrind)" >&2
  elif [ "$profile" = perf ] && ! command -v perf >/dev/null 2>&1; then
    echo "perf not found: no profile (Debian linux-perf)" >&2
  else
    for c in "${cases[@]}"; do
      read -r name stl supports <<<"$c"
      profile_case "$name" "$stl"
    done
  fi
fi

if [ "$keep" -eq 1 ]; then echo "kept: $work (results.tsv, per-run logs)" >&2; fi
