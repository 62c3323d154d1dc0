#!/usr/bin/env bash
# The main window against the first window's view on the same model: the
# time from the process's start (the kernel's, so loading the libraries
# before main counts) to its first drawn frame and the frame time while the
# camera turns, in alternating rounds (each run a process of its own under
# Xvfb), with the median of each and their ratio (goal: within 1.2 times the
# first window's); the time before main is reported beside them. Not run in
# CI.
#
#   zyl/app/bench/window-times.sh [MODEL] [ROUNDS]
#
# MODEL defaults to the demonstration city that scripts/e2e.sh makes in the
# build folder; ROUNDS to PLENVIA_BENCH_ROUNDS or 5.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${PLENVIA_BUILD_DIR:-$root/build}
program=$build/bin/plenvia
model=${1:-$build/e2e-city/city.sqlite}
rounds=${2:-${PLENVIA_BENCH_ROUNDS:-5}}
frames=${PLENVIA_BENCH_FRAMES:-200}
if [ ! -f "$model" ]; then
  tool=$build/bin/plenvia-city
  dir=$(dirname "$model")
  mkdir -p "$dir"
  "$tool" demo-data "$dir/data" >/dev/null 2>&1
  "$tool" create "$model" --crs EPSG:32632 --name "Demo City" >/dev/null 2>&1
  "$tool" import "$model" "$dir/data/dem.tif" "$dir/data/imagery.tif" "$dir/data/city.gpkg" >/dev/null 2>&1
  "$tool" generate "$model" >/dev/null 2>&1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # run LABEL [ARGS...] -> "first", "main" and "frame" lines on stdout
  shift
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    "$root/scripts/xvfb.sh" "$program" --model "$model" --frames "$frames" --timing "$@" \
    2>/dev/null | sed -n 's/^Timing: .* first frame after \([0-9]*\) ms$/first \1/p; s/^Timing: .* main after \([0-9]*\) ms$/main \1/p; s/^Timing: .* frame time \([0-9.]*\) ms.*$/frame \1/p'
}

declare -a wFirst wFrame wMain aFirst aFrame aMain
for ((i = 0; i < rounds; ++i)); do
  while read -r key value; do
    [ "$key" = first ] && aFirst+=("$value")
    [ "$key" = main ] && aMain+=("$value")
    [ "$key" = frame ] && aFrame+=("$value")
  done < <(run anchor --first-window)
  while read -r key value; do
    [ "$key" = first ] && wFirst+=("$value")
    [ "$key" = main ] && wMain+=("$value")
    [ "$key" = frame ] && wFrame+=("$value")
  done < <(run window)
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
report() { # report WHAT UNIT OURS... -- ANCHOR...
  local what=$1 ours=$2 anchor=$3
  awk -v w="$what" -v o="$ours" -v a="$anchor" 'BEGIN {
    r = (a > 0) ? o / a : 0;
    printf "%-34s main window %10.3f   first window %10.3f   RATIO %.3f %s\n", w, o, a, r, (r <= 1.2 ? "(goal 1.2 met)" : "(goal 1.2 missed)") }'
}
echo "model: $model, $rounds rounds, $frames frames per run"
report "time to the first frame (ms)" "$(median "${wFirst[@]}")" "$(median "${aFirst[@]}")"
report "frame time, camera turning (ms)" "$(median "${wFrame[@]}")" "$(median "${aFrame[@]}")"
printf "%-34s main window %10.3f   first window %10.3f\n" "time before main (ms)" \
  "$(median "${wMain[@]}")" "$(median "${aMain[@]}")"
