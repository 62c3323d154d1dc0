#!/usr/bin/env bash
# Times each step of the plenvia-city chain on the demonstration data at
# scale 1 and at scale 10 (ten times the area: buildings, DEM and imagery
# grow with it), and says which step dominates. Not run in CI.
#
#   zyl/app/city/bench/chain-times.sh [BUILD_DIR] [SCALE...]
#
# BUILD_DIR defaults to build/ (PLENVIA_BUILD_DIR); the work goes to
# BUILD_DIR/city-bench/. Snapshot and pick need an X display: without one
# they run on an X server of their own (scripts/xvfb.sh) when Xvfb is
# installed, else they are left out.
#
#   zyl/app/city/bench/chain-times.sh --script [BUILD_DIR] [ROUNDS]
#
# times the same chain as a script (script-chain.js through plenvia
# -script: a new model as a document, the imports, the tiles) against
# plenvia-city create + import + generate, in alternated rounds (ROUNDS,
# default PLENVIA_BENCH_ROUNDS or 5), both pinned to the same cores
# (PLENVIA_BENCH_CPUS, default 2,3) and on one X server of their own. The
# data: a GeoPackage of the first PLENVIA_BENCH_BUILDINGS (default 158)
# buildings of the demonstration data, or with PLENVIA_BENCH_DATA=city the
# whole demonstration city (elevation, imagery and its GeoPackage) at the
# scale PLENVIA_BENCH_SCALE (default 1). It checks that both made the same
# model (buildings, the tile files by name), and reports the minimum
# and median of each side with their ratio (goal: at most 1.2 of the
# command line's median), the script run's phases (its start-up to the
# script's first line, each call, the end from the last line to the
# process's exit) beside the command line's steps, and the machine's load
# at the start and the end (the machine may be shared).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)

# --- The script chain against the command line.
script_rounds() {
  local build=${1:-${PLENVIA_BUILD_DIR:-$root/build}}
  local rounds=${2:-${PLENVIA_BENCH_ROUNDS:-5}}
  local cpus=${PLENVIA_BENCH_CPUS:-2,3} buildings=${PLENVIA_BENCH_BUILDINGS:-158}
  local data=${PLENVIA_BENCH_DATA:-buildings} scale=${PLENVIA_BENCH_SCALE:-1}
  local tool="$build/bin/plenvia-city" program="$build/bin/plenvia" crs=EPSG:32632
  local script="$root/zyl/app/city/bench/script-chain.js"
  [ -x "$tool" ] && [ -x "$program" ] || { echo "chain-times: build plenvia and plenvia-city first" >&2; exit 1; }
  local work="$build/city-bench/script"
  rm -rf "$work"; mkdir -p "$work"
  "$tool" demo-data "$work/data" --scale "$scale" >/dev/null 2>&1
  local -a sources
  if [ "$data" = city ]; then
    sources=("$work/data/dem.tif" "$work/data/imagery.tif" "$work/data/city.gpkg")
  else
    ogr2ogr -f GPKG "$work/buildings.gpkg" "$work/data/city.gpkg" buildings -limit "$buildings" 2>/dev/null
    sources=("$work/buildings.gpkg")
  fi
  export LIBGL_ALWAYS_SOFTWARE=1
  ms() { echo $(( $(date +%s%N) / 1000000 )); }
  fresh() { # fresh DIR: an empty run folder with settings of its own
    rm -rf "$1"; mkdir -p "$1/home"
  }
  script_run() { # -> "startup create import generate end total" in ms
    local run=$work/run-script; fresh "$run"; mkdir -p "$run/script"
    local t0 t1
    t0=$(ms)
    HOME=$run/home XDG_CONFIG_HOME=$run/home/config XDG_DATA_HOME=$run/home/data \
      taskset -c "$cpus" "$program" -script "$script" "$run" "$crs" "${sources[@]}" >"$run/out.log" 2>&1 ||
      { echo "chain-times: the script run failed, see $run/out.log" >&2; exit 1; }
    t1=$(ms)
    awk -v t0="$t0" -v t1="$t1" '{ m[$1] = $2 } END {
      if (!("generate" in m)) exit 1;
      printf "%d %d %d %d %d %d\n", m["begin"] - t0, m["create"] - m["begin"], m["import"] - m["create"],
        m["generate"] - m["import"], t1 - m["generate"], t1 - t0 }' "$run/marks.txt" ||
      { echo "chain-times: the script did not reach its end, see $run/out.log" >&2; exit 1; }
  }
  cli_run() { # -> "create import generate total" in ms
    local run=$work/run-cli; fresh "$run"
    local t0 t1 t2 t3
    export HOME=$run/home XDG_CONFIG_HOME=$run/home/config XDG_DATA_HOME=$run/home/data
    mkdir -p "$run/cli"
    t0=$(ms)
    taskset -c "$cpus" "$tool" create "$run/cli/city.sqlite" --crs "$crs" >"$run/out.log" 2>&1
    t1=$(ms)
    taskset -c "$cpus" "$tool" import "$run/cli/city.sqlite" "${sources[@]}" >>"$run/out.log" 2>&1
    t2=$(ms)
    taskset -c "$cpus" "$tool" generate "$run/cli/city.sqlite" >>"$run/out.log" 2>&1
    t3=$(ms)
    unset HOME XDG_CONFIG_HOME XDG_DATA_HOME
    echo "$((t1 - t0)) $((t2 - t1)) $((t3 - t2)) $((t3 - t0))"
  }
  same() { # both sides' models: buildings, the tile files by name
    # (their bytes differ where the window's graphics device packs the
    # textures of imagery otherwise than the command line does)
    local model=$1
    local files=${model%.sqlite}.files/TileCache
    echo "$(sqlite3 "$model" 'SELECT count(*) FROM Buildings') buildings," \
      "$(find "$files" -name '*.sff' | wc -l) tile files" \
      "(names $(find "$files" -name '*.sff' -printf '%P\n' | sort | md5sum | cut -c1-8))"
  }
  local load0 i s c
  load0=$(cut -d' ' -f1-3 /proc/loadavg)
  local -a S C
  for ((i = 0; i < rounds; ++i)); do
    S+=("$(script_run)")
    C+=("$(cli_run)")
    local a b
    a=$(same "$work/run-script/script/city.sqlite"); b=$(same "$work/run-cli/cli/city.sqlite")
    [ "$a" = "$b" ] || { echo "chain-times: the two chains made different models: script $a, command line $b" >&2; exit 1; }
  done
  local what="the first $buildings buildings of the demonstration data"
  [ "$data" = city ] && what="the demonstration city at scale $scale"
  echo "data: $what; model: $a; $rounds alternated rounds on cpus $cpus"
  echo "load (1, 5, 15 min) at the start: $load0, at the end: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
  column() { # column INDEX ROWS... -> the values of that column
    local k=$1; shift; printf '%s\n' "$@" | awk -v k="$k" '{ print $k }'
  }
  stat() { sort -g | awk '{ v[NR] = $1 } END { printf "%d %g\n", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  printf '%-36s %8s %8s\n' "ms" min median
  local names=(start-up create import generate "end (last line to exit)" total) k
  for k in 1 2 3 4 5 6; do
    read -r s c < <(column "$k" "${S[@]}" | stat)
    printf '%-36s %8d %8g\n' "script: ${names[$((k - 1))]}" "$s" "$c"
  done
  local cnames=(create import generate total)
  for k in 1 2 3 4; do
    read -r s c < <(column "$k" "${C[@]}" | stat)
    printf '%-36s %8d %8g\n' "command line: ${cnames[$((k - 1))]}" "$s" "$c"
  done
  local smin smed cmin cmed
  read -r smin smed < <(column 6 "${S[@]}" | stat)
  read -r cmin cmed < <(column 4 "${C[@]}" | stat)
  awk -v a="$smin" -v b="$smed" -v c="$cmin" -v d="$cmed" 'BEGIN {
    r = b / d;
    printf "script chain / command line: min %.2fx, median %.2fx %s\n", a / c, r, (r <= 1.2 ? "(goal 1.2 met)" : "(goal 1.2 missed)") }'
}

if [ "${1:-}" = --script ]; then
  shift
  if [ -z "${DISPLAY:-}" ]; then
    exec "$root/scripts/xvfb.sh" "$0" --script "$@"
  fi
  script_rounds "$@"
  exit 0
fi
build=${1:-${PLENVIA_BUILD_DIR:-$root/build}}
shift || true
scales=("$@")
[ ${#scales[@]} -eq 0 ] && scales=(1 10)
tool="$build/bin/plenvia-city"
[ -x "$tool" ] || { echo "chain-times: no $tool (build the target plenvia-city)" >&2; exit 1; }
view=()
if [ -z "${DISPLAY:-}" ]; then
  if command -v Xvfb >/dev/null; then
    view=("$root/scripts/xvfb.sh")
  else
    view=(none)
  fi
fi
export LIBGL_ALWAYS_SOFTWARE=1

now() { date +%s.%N; }
declare -A seconds
step() { # name command...
  local name=$1; shift
  local start; start=$(now)
  "$@" >/dev/null 2>"$work/$name.log" || { echo "chain-times: $name failed, see $work/$name.log" >&2; exit 1; }
  seconds[$scale.$name]=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
}

for scale in "${scales[@]}"; do
  work="$build/city-bench/scale-$scale"
  rm -rf "$work"; mkdir -p "$work"
  model="$work/city.sqlite"
  step demo-data "$tool" demo-data "$work/data" --scale "$scale"
  step create "$tool" create "$model" --crs EPSG:32632
  step import-dem "$tool" import "$model" "$work/data/dem.tif"
  step import-imagery "$tool" import "$model" "$work/data/imagery.tif"
  step import-vectors "$tool" import "$model" "$work/data/city.gpkg"
  step generate "$tool" generate "$model"
  if [ "${view[0]:-}" != none ]; then
    step snapshot "${view[@]}" "$tool" snapshot "$model" --out "$work/city.png"
    step pick "${view[@]}" "$tool" pick "$model" 512 384
  fi
  tiles=$(find "$work/city.files/TileCache" -name '*.sff' | wc -l)
  buildings=$(ogrinfo -ro -so "$model" Buildings 2>/dev/null | sed -n 's/^Feature Count: //p')
  echo "scale $scale: $buildings buildings, $tiles tile files, $(du -sh "$work/city.files/TileCache" | cut -f1) of tiles"
done

names=(demo-data create import-dem import-imagery import-vectors generate snapshot pick)
printf '\n%-16s' step; for s in "${scales[@]}"; do printf '%12s' "scale $s"; done; echo
for n in "${names[@]}"; do
  printf '%-16s' "$n"
  for s in "${scales[@]}"; do printf '%11.2fs' "${seconds[$s.$n]:-0}"; done
  echo
done
for s in "${scales[@]}"; do
  best=""; top=0
  for n in "${names[@]}"; do
    v=${seconds[$s.$n]:-0}
    if awk -v v="$v" -v t="$top" 'BEGIN { exit !(v > t) }'; then top=$v; best=$n; fi
  done
  echo "scale $s: $best dominates (${top}s)"
done
