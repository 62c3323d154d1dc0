#!/usr/bin/env bash
# Times "plenvia-city generate" on the demonstration data at scale 4 and at
# scale 16 with 1, 2, 4 and 8 worker threads, checks that every file of the
# tile cache has the same bytes whatever the number of threads, and says
# whether 8 threads reach 4x at scale 4 and 6x at scale 16 (median against
# median of 1 thread). Not run in CI.
#
#   zyl/app/city/bench/generate-scaling.sh [BUILD_DIR] [ROUNDS] [SCALE...]
#
# BUILD_DIR defaults to build/ (PLENVIA_BUILD_DIR), ROUNDS to 3; the work
# goes to BUILD_DIR/generate-bench/. Every run starts from a copy of the
# freshly imported model. The thread counts alternate their order from one
# round to the next (1 2 4 8, then 8 4 2 1, ...), so that a slow phase of the
# machine does not fall on one count alone. The times are wall-clock seconds
# of the whole command; other work on the machine shows in them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-${PLENVIA_BUILD_DIR:-$root/build}}
rounds=${2:-3}
shift 2 || shift $# || true
scales=("$@")
[ ${#scales[@]} -eq 0 ] && scales=(4 16)
threads=(1 2 4 8)
tool="$build/bin/plenvia-city"
[ -x "$tool" ] || { echo "generate-scaling: no $tool (build the target plenvia-city)" >&2; exit 1; }
bench="$build/generate-bench"

now() { date +%s.%N; }
# One line per file of the tile cache: its hash and its path inside the cache.
cache_hashes() { # cache folder
  (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}
# min and median of the numbers given
min_median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f", v[1], m }'
}

declare -A times min median
same=yes
for scale in "${scales[@]}"; do
  work="$bench/scale-$scale"
  rm -rf "$work"; mkdir -p "$work/base"
  base="$work/base/city.sqlite"
  {
    "$tool" demo-data "$work/data" --scale "$scale"
    "$tool" create "$base" --crs EPSG:32632 --name Demo
    "$tool" import "$base" "$work/data/dem.tif" "$work/data/imagery.tif" "$work/data/city.gpkg"
  } >"$work/prepare.log" 2>&1 || { echo "generate-scaling: preparing scale $scale failed, see $work/prepare.log" >&2; exit 1; }

  for ((round = 1; round <= rounds; ++round)); do
    order=("${threads[@]}")
    if ((round % 2 == 0)); then order=(8 4 2 1); fi
    for n in "${order[@]}"; do
      run="$work/run"
      rm -rf "$run"; mkdir -p "$run"
      cp -a "$base" "$work/base/city.files" "$run/"
      # The copy reaches the disk before the clock starts: the generation
      # syncs its new tiles, and would otherwise write the copy out too.
      sync
      start=$(now)
      "$tool" generate "$run/city.sqlite" --threads "$n" >"$work/generate-$n-$round.log" 2>&1 ||
        { echo "generate-scaling: generate --threads $n failed, see $work/generate-$n-$round.log" >&2; exit 1; }
      seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
      times[$scale.$n]="${times[$scale.$n]:-} $seconds"
      cache_hashes "$run/city.files/TileCache" >"$work/hashes-$n-$round.txt"
      echo "scale $scale round $round threads $n: ${seconds}s, $(wc -l <"$work/hashes-$n-$round.txt") files"
    done
  done
  # Every run against the first run of 1 thread, file by file.
  for f in "$work"/hashes-*.txt; do
    if ! cmp -s "$work/hashes-1-1.txt" "$f"; then
      echo "generate-scaling: scale $scale: the tiles of $(basename "$f" .txt) differ from those of 1 thread:" >&2
      diff "$work/hashes-1-1.txt" "$f" | head -10 >&2 || true
      same=no
    fi
  done
  for n in "${threads[@]}"; do
    # shellcheck disable=SC2086
    read -r lo mid <<<"$(min_median ${times[$scale.$n]})"
    min[$scale.$n]=$lo; median[$scale.$n]=$mid
  done
done

printf '\n%-7s %-8s %9s %9s %9s %9s\n' scale threads min median "x(min)" "x(median)"
verdict=0
for scale in "${scales[@]}"; do
  for n in "${threads[@]}"; do
    printf '%-7s %-8s %8.2fs %8.2fs %8.2fx %8.2fx\n' "$scale" "$n" "${min[$scale.$n]}" "${median[$scale.$n]}" \
      "$(awk -v a="${min[$scale.1]}" -v b="${min[$scale.$n]}" 'BEGIN { print a / b }')" \
      "$(awk -v a="${median[$scale.1]}" -v b="${median[$scale.$n]}" 'BEGIN { print a / b }')"
  done
done
echo
echo "tile bytes identical across thread counts: $same"
[ "$same" = yes ] || verdict=1
for scale in "${scales[@]}"; do
  case $scale in
    4) goal=4 ;;
    16) goal=6 ;;
    *) continue ;;
  esac
  x=$(awk -v a="${median[$scale.1]}" -v b="${median[$scale.8]}" 'BEGIN { printf "%.2f", a / b }')
  if awk -v x="$x" -v g="$goal" 'BEGIN { exit !(x >= g) }'; then
    echo "scale $scale: 8 threads ${x}x (goal ${goal}x): met"
  else
    echo "scale $scale: 8 threads ${x}x (goal ${goal}x): not met"
    verdict=1
  fi
done
exit $verdict
