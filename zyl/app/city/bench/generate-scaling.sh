#!/usr/bin/env bash
# Times "plenvia-city generate" on the demonstration data at scale 4 and at
# scale 16 (or the scales given) with 1, 2, 4 and 8 worker threads
# (PLENVIA_BENCH_THREADS, e.g. "1 8"), checks that every file of the tile
# cache has the same bytes whatever the number of threads, and says whether
# 8 threads reach 4x at scale 4, 6.3x at scale 16 and 6.5x at scale 64
# (median against median of 1 thread). Not run in CI. Run it on 8 cores
# of its own where the machine is shared (taskset -c 2-9 ...); each round's
# line gives the machine's load, to tell quiet rounds from busy ones.
#
#   zyl/app/city/bench/generate-scaling.sh [BUILD_DIR] [ROUNDS] [SCALE...]
#
# BUILD_DIR defaults to build/ (PLENVIA_BUILD_DIR), ROUNDS to 5; the work
# goes to BUILD_DIR/generate-bench/ and is removed at the end. Every run starts from a copy of the
# freshly imported model. The thread counts alternate their order from one
# round to the next (1 2 4 8, then 8 4 2 1, ...), so that a slow phase of the
# machine does not fall on one count alone. The times are wall-clock seconds
# of the whole command; other work on the machine shows in them.
#
# Each round also runs 8 separate 1-thread generations at once, each on its
# own copy, and times the batch until the last one ends: 8 x the 1-thread
# median over the batch median is what 8 busy threads that share nothing
# reach on this machine (memory, caches and the host's scheduling are
# shared all the same). It is printed beside the speed-up of 8 threads.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-${PLENVIA_BUILD_DIR:-$root/build}}
rounds=${2:-5}
shift 2 || shift $# || true
scales=("$@")
[ ${#scales[@]} -eq 0 ] && scales=(4 16)
read -r -a threads <<<"${PLENVIA_BENCH_THREADS:-1 2 4 8}"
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

# 8 generations with 1 thread at once, each on its own copy of the model;
# the batch's time is that of the last to end.
separate_batch() { # work folder, scale, round
  local work=$1 scale=$2 round=$3 k start seconds
  for k in 1 2 3 4 5 6 7 8; do
    rm -rf "$work/separate-$k"; mkdir -p "$work/separate-$k"
    cp -a "$work/base/city.sqlite" "$work/base/city.files" "$work/separate-$k/"
  done
  sync
  start=$(now)
  local pids=()
  for k in 1 2 3 4 5 6 7 8; do
    "$tool" generate "$work/separate-$k/city.sqlite" --threads 1 >"$work/separate-$k.log" 2>&1 &
    pids+=($!)
  done
  for k in 1 2 3 4 5 6 7 8; do
    wait "${pids[$((k - 1))]}" ||
      { echo "generate-scaling: separate run $k failed, see $work/separate-$k.log" >&2; exit 1; }
  done
  seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
  times[$scale.separate]="${times[$scale.separate]:-} $seconds"
  for k in 1 2 3 4 5 6 7 8; do
    cache_hashes "$work/separate-$k/city.files/TileCache" >"$work/hashes-separate$k-$round.txt"
    rm -rf "$work/separate-$k"
  done
  echo "scale $scale round $round 8 separate 1-thread runs: ${seconds}s, load $(cut -d' ' -f1 /proc/loadavg)"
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
    order=("${threads[@]}" separate)
    if ((round % 2 == 0)); then
      order=(separate)
      for ((k = ${#threads[@]} - 1; k >= 0; --k)); do order+=("${threads[$k]}"); done
    fi
    for n in "${order[@]}"; do
      if [ "$n" = separate ]; then
        separate_batch "$work" "$scale" "$round"
        continue
      fi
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
      echo "scale $scale round $round threads $n: ${seconds}s, $(wc -l <"$work/hashes-$n-$round.txt") files, load $(cut -d' ' -f1 /proc/loadavg)"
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
  for n in "${threads[@]}" separate; do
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
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "tile bytes identical across thread counts: $same"
[ "$same" = yes ] || verdict=1
for scale in "${scales[@]}"; do
  case $scale in
    4) goal=4 ;;
    16) goal=6.3 ;;
    64) goal=6.5 ;;
    *) continue ;;
  esac
  x=$(awk -v a="${median[$scale.1]}" -v b="${median[$scale.8]}" 'BEGIN { printf "%.2f", a / b }')
  ceiling=$(awk -v a="${median[$scale.1]}" -v b="${median[$scale.separate]}" 'BEGIN { printf "%.2f", 8 * a / b }')
  share=$(awk -v x="$x" -v c="$ceiling" 'BEGIN { printf "%.0f", 100 * x / c }')
  if awk -v x="$x" -v g="$goal" 'BEGIN { exit !(x >= g) }'; then
    echo "scale $scale: 8 threads ${x}x (goal ${goal}x): met"
  else
    echo "scale $scale: 8 threads ${x}x (goal ${goal}x): not met"
    verdict=1
  fi
  echo "scale $scale: 8 separate 1-thread runs at once: ${ceiling}x (8 threads reach ${share}% of it)"
  # The same from the minima, beside the medians above.
  xmin=$(awk -v a="${min[$scale.1]}" -v b="${min[$scale.8]}" 'BEGIN { printf "%.2f", a / b }')
  cmin=$(awk -v a="${min[$scale.1]}" -v b="${min[$scale.separate]}" 'BEGIN { printf "%.2f", 8 * a / b }')
  echo "scale $scale from the minima: 8 threads ${xmin}x, 8 separate runs ${cmin}x" \
    "($(awk -v x="$xmin" -v c="$cmin" 'BEGIN { printf "%.0f", 100 * x / c }')%)"
done
rm -rf "$bench"
exit $verdict
