#!/usr/bin/env bash
# Times "plenvia-city import" of a GeoPackage of building footprints (squares
# with a name, a height and a floor count) against "ogr2ogr -f SQLite" of the
# same file, at 25,000, 100,000 and 400,000 polygons by default. Our side is
# the whole command as a user runs it: the features written into a fresh
# model (made by "plenvia-city create" before the clock starts) and the
# version commit the command makes. The anchor writes the same file into a
# new SQLite file. The two sides alternate in rounds (ours first in even
# rounds, ogr2ogr first in odd ones), each after a sync; both are timed the
# same way (wall clock, CPU time of user and system, and peak resident
# memory, from the process's resource usage).
# Reported per size: min and median of both sides' wall clock, ours /
# ogr2ogr of the minima and of the medians, the wall-clock goal (median ratio
# at most 1.5), the same ratios and goal for the CPU time, and the peak
# memory of both (goal at the largest size: under 1 GB). Both outputs must
# hold every polygon, and so must the version the import made (git fsck
# clean, the working tree that version). Not run in CI.
#
#   zyl/app/city/bench/import-vs-ogr2ogr.sh [BUILD_DIR] [COUNT...]
#
# BUILD_DIR defaults to build/ (PLENVIA_BUILD_DIR); PLENVIA_BENCH_ROUNDS sets
# the rounds (default 3); PLENVIA_BENCH_CORES (e.g. "12,13") runs both sides
# under taskset on those cores (the wall-clock goal is judged on two). Each
# round's line and the summary give the machine's load. The work goes to
# BUILD_DIR/import-bench/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-${PLENVIA_BUILD_DIR:-$root/build}}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(25000 100000 400000)
rounds=${PLENVIA_BENCH_ROUNDS:-3}
cores=${PLENVIA_BENCH_CORES:-}
pin=()
if [ -n "$cores" ]; then
  command -v taskset >/dev/null || { echo "import-vs-ogr2ogr: no taskset for PLENVIA_BENCH_CORES" >&2; exit 1; }
  pin=(taskset -c "$cores")
fi
tool="$build/bin/plenvia-city"
[ -x "$tool" ] || { echo "import-vs-ogr2ogr: no $tool (build the target plenvia-city)" >&2; exit 1; }
command -v ogr2ogr >/dev/null || { echo "import-vs-ogr2ogr: no ogr2ogr" >&2; exit 1; }
command -v python3 >/dev/null || { echo "import-vs-ogr2ogr: no python3" >&2; exit 1; }
work="$build/import-bench"
mkdir -p "$work"

# The footprints: 20 m squares on a 30 m grid in UTM 32N, written as CSV with
# WKT and turned into a GeoPackage layer "Buildings" by ogr2ogr (outside the
# timing).
make_source() { # count file
  local count=$1 file=$2
  [ -s "$file" ] && return 0
  python3 - "$count" "$work/src-$count.csv" <<'EOF'
import sys
n, out = int(sys.argv[1]), sys.argv[2]
x0, y0, side, step, per_row = 500000.0, 5400000.0, 20.0, 30.0, 1000
with open(out, "w") as f:
    f.write("WKT,name,height,floors\n")
    for i in range(n):
        x = x0 + (i % per_row) * step
        y = y0 + (i // per_row) * step
        ring = f"{x} {y},{x + side} {y},{x + side} {y + side},{x} {y + side},{x} {y}"
        f.write(f'"POLYGON (({ring}))",building {i},{6 + i % 30}.5,{1 + i % 12}\n')
EOF
  rm -f "$file"
  ogr2ogr -f GPKG "$file" "$work/src-$count.csv" -nln Buildings -a_srs EPSG:32632 \
    -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO \
    -oo AUTODETECT_TYPE=YES >/dev/null
  rm -f "$work/src-$count.csv"
}

# Runs a command and prints "seconds max_rss_kb cpu_seconds": the wall
# clock, the peak resident memory and the CPU time (user and system) of the
# process and everything it waited for, from wait4's resource usage in
# microseconds (/usr/bin/time rounds each of user and system time to 10 ms,
# 3 % of the anchor at the smallest size).
timed() { # log command...
  local log=$1; shift
  # Each side starts with nothing of the other's writing still to go to
  # the disk (outside the timing).
  sync
  python3 - "$log" "$@" <<'PY' || { echo "import-vs-ogr2ogr: failed: $*, see $log" >&2; exit 1; }
import os, subprocess, sys, time
log, argv = sys.argv[1], sys.argv[2:]
with open(log, "w") as out:
    start = time.monotonic()
    child = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
if status != 0:
    sys.exit(1)
print(f"{wall:.3f} {usage.ru_maxrss} {usage.ru_utime + usage.ru_stime:.3f}")
PY
}

ours() { # count source round
  local m="$work/model-$1"
  rm -rf "$m.sqlite" "$m.sqlite-wal" "$m.sqlite-shm" "$m.files"
  "$tool" create "$m.sqlite" --crs EPSG:32632 >/dev/null 2>"$work/create.log" || {
    echo "import-vs-ogr2ogr: create failed, see $work/create.log" >&2; exit 1; }
  timed "$work/ours-$1-$3.log" "${pin[@]}" "$tool" import "$m.sqlite" "$2"
}

anchor() { # count source round
  local out="$work/ogr2ogr-$1.sqlite"
  rm -f "$out"
  timed "$work/anchor-$1-$3.log" "${pin[@]}" ogr2ogr -f SQLite "$out" "$2"
}

# min and median of the numbers on standard input
stats() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f\n", v[1], m }'; }

results=()
for count in "${counts[@]}"; do
  src="$work/buildings-$count.gpkg"
  make_source "$count" "$src"
  o_s=(); a_s=(); o_kb=(); a_kb=(); o_c=(); a_c=()
  for ((r = 0; r < rounds; ++r)); do
    os=; as=
    if ((r % 2 == 0)); then
      read -r os okb oc < <(ours "$count" "$src" "$r")
      read -r as akb ac < <(anchor "$count" "$src" "$r")
    else
      read -r as akb ac < <(anchor "$count" "$src" "$r")
      read -r os okb oc < <(ours "$count" "$src" "$r")
    fi
    [ -n "${os:-}" ] && [ -n "${as:-}" ] || { echo "import-vs-ogr2ogr: round $r at $count failed" >&2; exit 1; }
    o_s+=("$os"); a_s+=("$as"); o_kb+=("$okb"); a_kb+=("$akb"); o_c+=("$oc"); a_c+=("$ac")
    echo "round $r, $count polygons: import ${os}s ${oc} CPU-s (${okb} KB), ogr2ogr ${as}s ${ac} CPU-s (${akb} KB), load $(cut -d' ' -f1 /proc/loadavg)"
  done
  # The import must have written every polygon.
  got=$(sqlite3 "$work/model-$count.sqlite" 'SELECT count(*) FROM "Buildings"')
  [ "$got" = "$count" ] || { echo "import-vs-ogr2ogr: the model holds $got of $count buildings" >&2; exit 1; }
  got=$(sqlite3 "$work/ogr2ogr-$count.sqlite" 'SELECT count(*) FROM "buildings"')
  [ "$got" = "$count" ] || { echo "import-vs-ogr2ogr: ogr2ogr's file holds $got of $count buildings" >&2; exit 1; }
  # The import's version holds every polygon too (a line per feature in
  # the class's feature files), in a repository git finds whole and whose
  # working tree is that version.
  repo="$work/model-$count.files/git"
  got=$(git -C "$repo" archive HEAD exploded/Buildings | tar -xO | grep -c '^\[[0-9]')
  [ "$got" = "$count" ] || { echo "import-vs-ogr2ogr: the import's version holds $got of $count buildings" >&2; exit 1; }
  git -C "$repo" fsck --no-progress --no-dangling >/dev/null 2>&1 ||
    { echo "import-vs-ogr2ogr: git fsck fails on the import's repository" >&2; exit 1; }
  [ -z "$(git -C "$repo" status --porcelain)" ] ||
    { echo "import-vs-ogr2ogr: the import's working tree differs from its version" >&2; exit 1; }
  read -r omin omed < <(printf '%s\n' "${o_s[@]}" | stats)
  read -r amin amed < <(printf '%s\n' "${a_s[@]}" | stats)
  read -r ocmin ocmed < <(printf '%s\n' "${o_c[@]}" | stats)
  read -r acmin acmed < <(printf '%s\n' "${a_c[@]}" | stats)
  peak=$(printf '%s\n' "${o_kb[@]}" | sort -g | tail -n 1)
  apeak=$(printf '%s\n' "${a_kb[@]}" | sort -g | tail -n 1)
  results+=("$(awk -v n="$count" -v omin="$omin" -v omed="$omed" -v amin="$amin" -v amed="$amed" \
      -v peak="$peak" -v apeak="$apeak" -v rounds="$rounds" -v ocmin="$ocmin" -v ocmed="$ocmed" \
      -v acmin="$acmin" -v acmed="$acmed" 'BEGIN {
    rmin = omin / amin; rmed = omed / amed; cmin = ocmin / acmin; cmed = ocmed / acmed
    printf "%8d %6d %8.3f %8.3f %8.3f %8.3f %7.3f %7.3f %5d %8.3f %8.3f %8.3f %8.3f %7.3f %7.3f %5d %9.0f %9.0f", n, rounds,
      omin, omed, amin, amed, rmin, rmed, rmed <= 1.5, ocmin, ocmed, acmin, acmed, cmin, cmed, cmed <= 1.5,
      peak / 1024, apeak / 1024 }')")
done

echo "load after the rounds: $(cut -d' ' -f1-3 /proc/loadavg)${cores:+, pinned to cores $cores}"
printf '\n%8s %6s %8s %8s %8s %8s %7s %7s %5s %8s %8s %8s %8s %7s %7s %5s %9s %9s\n' polygons rounds ours_min ours_med \
  ogr_min ogr_med r_min r_med goal cpu_min cpu_med ogrc_min ogrc_med rc_min rc_med cgoal ours_MB ogr_MB
printf '%s\n' "${results[@]}"
last=${results[${#results[@]}-1]}
awk -v line="$last" 'BEGIN { split(line, f, " "); printf "peak memory of the import at %d polygons: %.0f MB (goal under 1024 MB: %s)\n",
  f[1], f[17], f[17] < 1024 ? "met" : "NOT met" }'
