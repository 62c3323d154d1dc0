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
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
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
