#!/usr/bin/env bash
# Times "plenvia-city import" against ogr2ogr, both as whole processes under
# /usr/bin/time (wall clock, user and system CPU seconds, peak resident
# memory), in alternated rounds (ours first in even rounds, ogr2ogr first in
# odd ones, each after a sync), on polygons that GDAL makes: its SQLite
# dialect with SpatiaLite buffers points of a 20 m grid (jittered, radius 4
# to 8 m) into rings of 5, 9, 13 or 17 corners, with a name, a description,
# a height and a floor count (EPSG:26917). The cases:
#
#   empty:N          N polygons into a new model, against ogr2ogr -f SQLite
#                    into a new file (the model is made before the clock).
#   append:BASE+NEW  NEW polygons of another source (the next rows of the
#                    grid) into a model whose Buildings hold BASE polygons
#                    imported before, against ogr2ogr -f GPKG -append into a
#                    GeoPackage holding the BASE polygons (R*Tree kept).
#   reimport:BASE    the source of a model's BASE buildings again, with 10 %
#                    of the rows changed (height and a 1.5 m shift), against
#                    ogr2ogr -f GPKG -upsert -preserve_fid of the same file
#                    into a GeoPackage holding the BASE polygons.
#
# Each round starts from copies of the base model and GeoPackage (made
# outside the timing). After the rounds the script checks that both sides
# hold the same rows: the count, and a sample of names with their
# description, height and geometry (rings compared after putting them in
# one orientation and start, coordinates within 1e-6 m). Reported per case:
# min and median of wall and CPU seconds of both sides, the ratios of the
# medians (ours / ogr2ogr) and the peak memory of both. Not run in CI.
#
#   zyl/app/city/bench/import-cases-vs-ogr2ogr.sh [BUILD_DIR] [CASE...]
#
# BUILD_DIR defaults to build/ (PLENVIA_BUILD_DIR). PLENVIA_BENCH_ROUNDS
# sets the rounds (default 5); PLENVIA_BENCH_CORES (e.g. "13,14") runs both
# sides under taskset on those cores. The work goes to
# PLENVIA_BENCH_WORK (default BUILD_DIR/import-cases-bench/), sources are
# kept there between runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${1:-${PLENVIA_BUILD_DIR:-$root/build}}
shift || true
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(empty:25000 empty:100000 empty:400000 empty:1600000
  append:100000+25000 append:100000+100000 append:100000+400000
  append:400000+25000 append:400000+100000 append:400000+400000 reimport:400000)
rounds=${PLENVIA_BENCH_ROUNDS:-5}
tool="$build/bin/plenvia-city"
[ -x "$tool" ] || { echo "import-cases: no $tool (build the target plenvia-city)" >&2; exit 1; }
for t in ogr2ogr ogrinfo python3 sqlite3 git; do
  command -v $t >/dev/null || { echo "import-cases: no $t" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "import-cases: no /usr/bin/time" >&2; exit 1; }
work=${PLENVIA_BENCH_WORK:-$build/import-cases-bench}
mkdir -p "$work"
pin=()
[ -n "${PLENVIA_BENCH_CORES:-}" ] && pin=(taskset -c "$PLENVIA_BENCH_CORES")

fail() { echo "import-cases: $*" >&2; exit 1; }

# source COUNT FIRST PREFIX FILE [CHANGED]: rows FIRST .. FIRST+COUNT-1 of
# the grid; CHANGED=1 changes every row whose number ends in 3.
source_file() {
  local n=$1 first=$2 prefix=$3 out=$4 changed=${5:-0}
  [ -s "$out" ] && return 0
  local height="3.5 + (i * 7919 % 400) / 10.0" shift=0
  if [ "$changed" = 1 ]; then
    height="CASE WHEN i % 10 = 3 THEN 50.25 + (i % 7) ELSE $height END"
    shift="CASE WHEN i % 10 = 3 THEN 1.5 ELSE 0 END"
  fi
  rm -f "$out"
  ogr2ogr -f GPKG "$out" :memory: -dialect SQLite -nln houses -a_srs EPSG:26917 -nlt POLYGON -sql \
    "WITH RECURSIVE s(i) AS (SELECT $first UNION ALL SELECT i + 1 FROM s WHERE i < $first + $n - 1)
     SELECT '$prefix' || i AS Name, 'house ' || i || ' of block ' || (i / 100) AS Description,
            $height AS height, 1 + (i * 104729 % 9) AS floors,
            ST_Buffer(MakePoint(500010.0 + (i % 1000) * 20 + (i * 31 % 7) - 3 + $shift,
                                3870010.0 + (i / 1000) * 20 + (i * 17 % 7) - 3),
                      4.0 + (i * 13 % 40) / 10.0, 1 + i % 4) AS geom FROM s" >/dev/null ||
    fail "GDAL could not write $out"
}

# Runs a command under /usr/bin/time; prints "wall cpu max_rss_kb".
timed() { # log command...
  local log=$1; shift
  sync
  "${pin[@]}" /usr/bin/time -f '%e %U %S %M' -o "$log.time" "$@" >"$log" 2>&1 ||
    fail "failed: $*, see $log"
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$log.time"
}

copy_model() { # from to
  rm -rf "$2.sqlite" "$2.sqlite-wal" "$2.sqlite-shm" "$2.files"
  cp -a "$1.sqlite" "$2.sqlite"
  for x in -wal -shm; do [ -e "$1.sqlite$x" ] && cp -a "$1.sqlite$x" "$2.sqlite$x"; done
  cp -a "$1.files" "$2.files"
  # A copy has new inodes and change times, which git's index does not
  # know: it would hash every file of the tree again on the next commit,
  # which a model used in place never has to. The index learns them here,
  # outside the timing.
  git -C "$2.files/git" update-index -q --refresh >/dev/null 2>&1 || true
}

new_model() { # path
  rm -rf "$1.sqlite" "$1.sqlite-wal" "$1.sqlite-shm" "$1.files"
  "$tool" create "$1.sqlite" --crs EPSG:26917 >"$work/create.log" 2>&1 || fail "create failed, see $work/create.log"
}

# A model whose Buildings hold the source's polygons, made once.
base_model() { # source model
  [ -s "$2.sqlite" ] && [ -d "$2.files" ] && return 0
  new_model "$2"
  "$tool" import "$2.sqlite" "$1" --class Buildings >"$work/base.log" 2>&1 || fail "base import failed, see $work/base.log"
}

# The rows of both sides as CSV (name, description, height, WKT), sorted.
rows_csv() { # kind file layer where out
  local kind=$1 file=$2 layer=$3 where=$4 out=$5
  if [ "$kind" = ours ]; then
    ogr2ogr -f CSV -lco GEOMETRY=AS_WKT "$out" "$file" -sql \
      "SELECT Name, Description, RoofHeight AS height, Geometry FROM \"$layer\" WHERE $where" >/dev/null
  else
    ogr2ogr -f CSV -lco GEOMETRY=AS_WKT "$out" "$file" -sql \
      "SELECT Name, Description, height, geom FROM \"$layer\" WHERE $where" >/dev/null
  fi
}

count_rows() { # file layer
  ogrinfo -ro -q "$1" -sql "SELECT count(*) AS n FROM \"$2\"" | awk -F'= ' '/n \(Integer/ { print $2 }'
}

# Both sides hold the same rows: the count, and the sampled names' values.
check_same() { # our_model anchor_file anchor_layer names
  local ours=$1 anchor=$2 layer=$3 names=$4
  local n_ours n_anchor
  n_ours=$(count_rows "$ours.sqlite" Buildings)
  n_anchor=$(count_rows "$anchor" "$layer")
  [ -n "$n_ours" ] && [ "$n_ours" = "$n_anchor" ] || fail "rows: ours $n_ours, ogr2ogr $n_anchor"
  rm -f "$work/check-ours.csv" "$work/check-anchor.csv"
  rows_csv ours "$ours.sqlite" Buildings "Name IN ($names)" "$work/check-ours.csv"
  rows_csv anchor "$anchor" "$layer" "Name IN ($names)" "$work/check-anchor.csv"
  python3 - "$work/check-ours.csv" "$work/check-anchor.csv" <<'EOF' || fail "the sampled rows differ"
import csv, re, sys

def rings(wkt):
    out = []
    for ring in re.findall(r"\(([^()]*)\)", wkt):
        pts = [tuple(float(v) for v in p.split()[:2]) for p in ring.split(",")]
        if len(pts) > 1 and pts[0] == pts[-1]:
            pts = pts[:-1]
        area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1] for i in range(len(pts)))
        if area < 0:
            pts.reverse()
        k = min(range(len(pts)), key=lambda i: pts[i])
        out.append(pts[k:] + pts[:k])
    return out

def load(path):
    # ogr2ogr -f SQLite writes the column names in lower case.
    with open(path, newline="") as f:
        rows = [{k.lower(): v for k, v in r.items()} for r in csv.DictReader(f)]
    return {r["name"]: r for r in rows}

ours, anchor = load(sys.argv[1]), load(sys.argv[2])
if not anchor or set(ours) != set(anchor):
    sys.exit("names: ours %d, ogr2ogr %d" % (len(ours), len(anchor)))
for name, a in anchor.items():
    o = ours[name]
    if o["description"] != a["description"] or abs(float(o["height"]) - float(a["height"])) > 1e-9:
        sys.exit("values of %s: %s / %s" % (name, o, a))
    ro, ra = rings(o["wkt"]), rings(a["wkt"])
    if len(ro) != len(ra) or any(len(x) != len(y) or any(abs(p[0] - q[0]) > 1e-6 or abs(p[1] - q[1]) > 1e-6
                                                          for p, q in zip(x, y)) for x, y in zip(ro, ra)):
        sys.exit("geometry of %s: %s / %s" % (name, o["wkt"], a["wkt"]))
print("same rows: %d sampled" % len(anchor))
EOF
}

# Names sampled from a source: about 200, spread over its rows.
sample_names() { # prefix first count
  local prefix=$1 first=$2 n=$3 step=$(( $3 / 100 > 0 ? $3 / 100 : 1 )) out="" i
  for ((i = first + 3; i < first + n; i += step)); do out+="${out:+,}'$prefix$i'"; done
  out+=",'$prefix$((first + n - 1))'"
  echo "$out"
}

stats() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f\n", v[1], m }'; }

results=()
for c in "${cases[@]}"; do
  kind=${c%%:*}; spec=${c#*:}
  case "$kind" in
  empty)
    n=$spec
    src="$work/houses-B0-$n.gpkg"; source_file "$n" 0 B "$src"
    names=$(sample_names B 0 "$n")
    label="empty $n"; anchor_name="ogr2ogr -f SQLite"
    ours_round() { new_model "$work/m"; timed "$work/ours.log" "$tool" import "$work/m.sqlite" "$src" --class Buildings; }
    anchor_round() { rm -f "$work/a.sqlite"; timed "$work/anchor.log" ogr2ogr -f SQLite "$work/a.sqlite" "$src"; }
    anchor_out="$work/a.sqlite"
    ;;
  append)
    base=${spec%+*}; n=${spec#*+}
    bsrc="$work/houses-B0-$base.gpkg"; source_file "$base" 0 B "$bsrc"
    src="$work/houses-N$base-$n.gpkg"; source_file "$n" "$base" N "$src"
    base_model "$bsrc" "$work/base-$base"
    names="$(sample_names B 0 "$base"),$(sample_names N "$base" "$n")"
    label="append $n into $base"; anchor_name="ogr2ogr -f GPKG -append"
    ours_round() { copy_model "$work/base-$base" "$work/m"; timed "$work/ours.log" "$tool" import "$work/m.sqlite" "$src" --class Buildings; }
    anchor_round() { cp "$bsrc" "$work/a.gpkg"; timed "$work/anchor.log" ogr2ogr -f GPKG -append "$work/a.gpkg" "$src" -nln houses; }
    anchor_out="$work/a.gpkg"
    ;;
  reimport)
    base=$spec; n=$base
    bsrc="$work/houses-B0-$base.gpkg"; source_file "$base" 0 B "$bsrc"
    csrc="$work/houses-B0-$base-changed.gpkg"; source_file "$base" 0 B "$csrc" 1
    # The model's source file is the one that changes: made from the
    # unchanged file, then given the changed rows.
    src="$work/reimport-$base.gpkg"
    if ! [ -s "$work/reimport-base-$base.sqlite" ]; then
      cp "$bsrc" "$src"
      base_model "$src" "$work/reimport-base-$base"
    fi
    cp "$csrc" "$src"
    names=$(sample_names B 0 "$base")
    label="reimport 10% of $base"; anchor_name="ogr2ogr -f GPKG -upsert"
    ours_round() { copy_model "$work/reimport-base-$base" "$work/m"; timed "$work/ours.log" "$tool" import "$work/m.sqlite" "$src" --class Buildings; }
    anchor_round() { cp "$bsrc" "$work/a.gpkg"; timed "$work/anchor.log" ogr2ogr -f GPKG -upsert -preserve_fid "$work/a.gpkg" "$csrc" -nln houses; }
    anchor_out="$work/a.gpkg"
    ;;
  *) fail "unknown case $c" ;;
  esac
  ow=(); oc=(); ok=(); aw=(); ac=(); ak=()
  for ((r = 0; r < rounds; ++r)); do
    for side in $( ((r % 2 == 0)) && echo "ours anchor" || echo "anchor ours"); do
      w=; read -r w cpu kb < <(${side}_round) || true
      [ -n "$w" ] || fail "$label, round $r: the $side side failed"
      if [ "$side" = ours ]; then ow+=("$w"); oc+=("$cpu"); ok+=("$kb"); else aw+=("$w"); ac+=("$cpu"); ak+=("$kb"); fi
    done
    echo "$label, round $r: ours ${ow[-1]} s (cpu ${oc[-1]} s, ${ok[-1]} KB), ogr2ogr ${aw[-1]} s (cpu ${ac[-1]} s, ${ak[-1]} KB), load $(cut -d' ' -f1 /proc/loadavg); $(grep '^Imported' "$work/ours.log" | tail -n 1)"
  done
  check_same "$work/m" "$anchor_out" houses "$names"
  read -r owmin owmed < <(printf '%s\n' "${ow[@]}" | stats)
  read -r awmin awmed < <(printf '%s\n' "${aw[@]}" | stats)
  read -r ocmin ocmed < <(printf '%s\n' "${oc[@]}" | stats)
  read -r acmin acmed < <(printf '%s\n' "${ac[@]}" | stats)
  okb=$(printf '%s\n' "${ok[@]}" | sort -g | tail -n 1)
  akb=$(printf '%s\n' "${ak[@]}" | sort -g | tail -n 1)
  results+=("$(printf '%-26s %-24s %7.2f %7.2f %7.2f %7.2f %6.2f | cpu %7.2f %7.2f %7.2f %7.2f %6.2f | MB %5.0f %5.0f' \
    "$label" "$anchor_name" "$owmin" "$owmed" "$awmin" "$awmed" "$(awk -v a="$owmed" -v b="$awmed" 'BEGIN { print a / b }')" \
    "$ocmin" "$ocmed" "$acmin" "$acmed" "$(awk -v a="$ocmed" -v b="$acmed" 'BEGIN { print a / b }')" \
    "$(awk -v k="$okb" 'BEGIN { print k / 1024 }')" "$(awk -v k="$akb" 'BEGIN { print k / 1024 }')")")
done

echo
echo "rounds: $rounds${PLENVIA_BENCH_CORES:+, pinned to cores $PLENVIA_BENCH_CORES}; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s %-24s %7s %7s %7s %7s %6s | cpu %7s %7s %7s %7s %6s | MB %5s %5s\n' case anchor ours_min ours_med \
  ogr_min ogr_med ratio ours_min ours_med ogr_min ogr_med ratio ours ogr
printf '%s\n' "${results[@]}"
