#!/usr/bin/env bash
# Runs the built-in regression suite's "Run All" on sample data sets:
#
#   scripts/regression.sh [SET...]    (SET: Salzburg Berlin Vancouver Boston,
#                                      or "all"; default Salzburg Boston)
#
# The sample share is built once (scripts/make-sample-share.sh) into a cache
# folder of the build, PLENVIA_SHARE_CACHE (default BUILD/regression-share),
# and made again only when the share builder changes. Each data set then runs
# in a process of its own,
#   timeout N scripts/xvfb.sh plenvia -script zyl/app/tests/regression/run_all.js OUT
# with HOME, XDG_CONFIG_HOME and XDG_DATA_HOME in a fresh temporary folder, the
# user settings "ShowTestingMenu" and "ZYLUnitTestSuite/DataSet" set there and
# the share in PLENVIA_TEST_SHARE. Afterwards the models are compared with the
# sources by tools of their own (ogrinfo, sqlite3, cs2cs, git, ImageMagick);
# the run is made a second time in the same folders, which must recreate the
# models. The Boston data set is a substitute city made by the share builder
# from the demonstration data and the Boston census tracts of r-cran-spdata.
#
# Prints one PASS or FAIL line per data set and "N passed, N failed"; exit
# status 0 when all passed.
#
# Environment: PLENVIA_BUILD_DIR (default build/), PLENVIA_PROGRAM (default
# BUILD/bin/plenvia), PLENVIA_REGRESSION_TIMEOUT (seconds per run, default
# 900), PLENVIA_REGRESSION_KEEP=1 keeps the folders of passed runs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLENVIA_BUILD_DIR:-$root/build}
program=${PLENVIA_PROGRAM:-$build/bin/plenvia}
limit=${PLENVIA_REGRESSION_TIMEOUT:-900}
cache=${PLENVIA_SHARE_CACHE:-$build/regression-share}
script=$root/zyl/app/tests/regression/run_all.js

sets=("$@")
[ ${#sets[@]} -eq 0 ] && sets=(Salzburg Boston)
[ "${sets[0]}" = all ] && sets=(Salzburg Berlin Vancouver Boston)
for set in "${sets[@]}"; do
  case $set in Salzburg | Berlin | Vancouver | Boston) ;; *)
    echo "regression: unknown data set \"$set\" (Salzburg, Berlin, Vancouver, Boston, all)" >&2
    exit 2
    ;;
  esac
done
if [ ! -x "$program" ]; then
  echo "regression: no program at $program (build first)" >&2
  exit 2
fi

# The share, each data set once per version of the builder (under a lock:
# the CTest tests of the data sets may start together). A data set whose
# data cannot be made fails alone, with the builder's reason.
mkdir -p "$cache"
stamp=$(sha1sum "$root/scripts/make-sample-share.sh" | cut -c1-40)
make_set() { # make_set SET -> status
  local folder=$1
  [ "$folder" = Vancouver ] && folder=VanCity
  (
    flock 9
    if [ "$(cat "$cache/.done-$1" 2>/dev/null)" != "$stamp" ]; then
      rm -f "$cache/.done-$1"
      PLENVIA_CITY=$(dirname "$program")/plenvia-city "$root/scripts/make-sample-share.sh" "$cache" "$1" \
        >"$cache/.make-$1.log" 2>&1 && echo "$stamp" >"$cache/.done-$1"
    fi
  ) 9>"$cache/.lock"
  [ "$(cat "$cache/.done-$1" 2>/dev/null)" = "$stamp" ]
}

index() {
  case $1 in Salzburg) echo 0 ;; Berlin) echo 1 ;; Vancouver) echo 2 ;; Boston) echo 3 ;; esac
}

# count FILE [WHERE]: the features of a shape file (that the SQLite-dialect
# condition selects).
count() {
  local layer where=${2:-1}
  layer=$(basename "${1%.*}")
  ogrinfo -ro -q -dialect SQLite -sql "SELECT count(*) AS n FROM \"$layer\" WHERE $where" "$1" |
    sed -n 's/^ *n (Integer) = //p'
}
# model SQL: one value from the model database.
model() { sqlite3 -batch "$db" "$1"; }

problems=()
problem() { problems+=("$*"); }
expect_eq() { # expect_eq WHAT GOT WANTED
  [ "$2" = "$3" ] || problem "$1: $2, expected $3"
}

# The Boston filter box (EPSG:26986).
box="BuildMbr(227400, 890800, 245700, 909400)"

check_salzburg() {
  local v="$cache/Salzburg/Vector Geospatial"
  expect_eq "buildings" "$(model 'select count(*) from Buildings')" "$(count "$v/KAT_GEBAEUDE_FL.shp")"
  expect_eq "roads" "$(model 'select count(*) from Transportation')" "$(count "$v/SIC_STRASSE_AKT_LI.shp")"
  expect_eq "coverages" "$(model 'select count(*) from Coverages')" "$(count "$v/BIOTOP.shp")"
  expect_eq "water" "$(model 'select count(*) from WaterCovers')" "$(count "$v/Hochwasser 30jaehrige.shp")"
  expect_eq "trees" "$(model 'select count(*) from Trees')" "$(count "$v/BAUM.shp")"
  expect_eq "city furniture" "$(model 'select count(*) from CityFurniture')" "$(count "$v/VERKEHRSZEICHEN.shp")"
  expect_eq "pipes" "$(model 'select count(*) from Pipelines')" "$(count "$v/HALTUNG.shp")"
  # Random values: within their ranges and lists.
  expect_eq "roof heights outside [5, 25)" "$(model 'select count(*) from Buildings where RoofHeight is null or RoofHeight < 5 or RoofHeight >= 25')" 0
  expect_eq "facades outside the brick list" "$(model "select count(*) from Buildings where ManualStyle is null or ManualStyle not in ('brick_facades:Achilles','brick_facades:Adrenazon','brick_facades:Aegeon','brick_facades:Alcibiades','brick_facades:Bandit','brick_facades:Barracuda','brick_facades:Beetle','brick_facades:Biron','brick_facades:Blackbird','brick_facades:Charles','brick_facades:Cobra','brick_facades:Conan','brick_facades:Costard','brick_facades:Cromwell','brick_facades:Dercetas','brick_facades:Dina','brick_facades:Dromio','brick_facades:Iago','brick_facades:Lorenzo','brick_facades:Mercutio','brick_facades:Paulus','brick_facades:Philemon','brick_facades:Servilius','brick_facades:Simson','brick_facades:Thaliard','brick_facades:Tybalt')")" 0
  # Copied values: the source ids, every one.
  expect_eq "building ids" "$(model 'select group_concat(ExternalID) from (select cast(ExternalID as integer) as ExternalID from Buildings order by 1)')" \
    "$(ogrinfo -ro -q -dialect SQLite -sql 'SELECT group_concat(GDO_GID) AS ids FROM (SELECT GDO_GID FROM KAT_GEBAEUDE_FL ORDER BY 1)' "$v/KAT_GEBAEUDE_FL.shp" | sed -n 's/^ *ids (String) = //p')"
  # A tree lands where cs2cs puts its source point (1 mm).
  local src got want
  src=$(ogrinfo -ro -q -dialect SQLite -sql 'SELECT GDO_GID, ST_X(geometry) AS x, ST_Y(geometry) AS y FROM BAUM ORDER BY GDO_GID LIMIT 1' "$v/BAUM.shp" |
    awk '/GDO_GID/ {id=$NF} / x \(Real\)/ {x=$NF} / y \(Real\)/ {y=$NF} END {print id, x, y}')
  read -r id sx sy <<<"$src"
  got=$(ogrinfo -ro -q "$db" Trees -where "ExternalID = '$id'" | sed -n 's/^ *POINT Z* *(\([-0-9.e+]*\) \([-0-9.e+]*\).*/\1 \2/p' | head -n 1)
  want=$(echo "$sx $sy" | cs2cs -f %.10f "$(cat "$work/salzburg.wkt")" +proj=longlat +datum=WGS84 | awk '{print $1, $2}')
  awk -v g="$got" -v w="$want" 'BEGIN { split(g, a, " "); split(w, b, " ");
    pi = 3.141592653589793; dx = (a[1] - b[1]) * 111320 * cos(b[2] * pi / 180); dy = (a[2] - b[2]) * 110540;
    exit !(a[1] != "" && dx * dx + dy * dy < 1e-6) }' || problem "tree $id at ($got), cs2cs puts it at ($want)"
}

check_boston() {
  local d=$cache/Boston
  expect_eq "buildings" "$(model 'select count(*) from Buildings')" "$(count "$d/Buildings/boston_bldg.shp")"
  expect_eq "water (envelope filter)" "$(model 'select count(*) from WaterCovers')" \
    "$(count "$d/WaterAreas/HYDRO25K_POLY.shp" "MbrIntersects(geometry, $box)")"
  expect_eq "land use (envelope filter)" "$(model 'select count(*) from Coverages')" \
    "$(count "$d/LandUse/LANDUSE2005_POLY.shp" "MbrIntersects(geometry, $box)")"
  expect_eq "roads (envelope filter)" "$(model 'select count(*) from Transportation')" \
    "$(count "$d/Roads/EOTROADS_ARC.shp" "MbrIntersects(geometry, $box)")"
  expect_eq "railways (envelope filter)" "$(model 'select count(*) from Rails')" \
    "$(count "$d/Rail/TRAINS_ARC.shp" "MbrIntersects(geometry, $box)")"
  # Copied: the roof heights are ROOF - GND, all of them.
  expect_eq "roof heights" "$(model 'select printf("%.3f", sum(RoofHeight)) from Buildings')" \
    "$(ogrinfo -ro -q -dialect SQLite -sql 'SELECT printf("%.3f", sum(ROOF - GND)) AS s FROM boston_bldg' "$d/Buildings/boston_bldg.shp" | sed -n 's/^ *s (String) = //p')"
  expect_eq "land use styles outside the code table" "$(model "select count(*) from Coverages where RuleStyle not in ('Land_Cover:Mat_Grass_05','Land_Cover:Mat_Grass_01','Colors:Gray40','Roadways:Mat_Asphalt','Water:BUILTIN_WATER_SHADER','Water:Mat_WaterShore','Colors:Gray60')")" 0
  expect_eq "land use code 20 not water" "$(model "select count(*) from Coverages where Category = '20' and RuleStyle <> 'Water:BUILTIN_WATER_SHADER'")" 0
  expect_eq "maximum tile size" "$(model 'select cast(MaxTileSize as integer) from City where FeatId = 1')" 125
  expect_eq "model system kept" "$(model 'select count(*) from City where FeatId = 1 and CoordSysWkt is not null and CoordSysWkt <> ""')" 1
}

check_berlin() {
  local d=$cache/Berlin
  # The recipe's filter "FaceType=0" leaves out the others.
  expect_eq "buildings (FaceType 0)" "$(model 'select count(*) from Buildings')" \
    "$(($(count "$d/Buildings/buildings_0.shp" 'FaceType = 0') + $(count "$d/Buildings/buildings_1.shp" 'FaceType = 0')))"
  expect_eq "trees (FaceType 0)" "$(model 'select count(*) from Trees')" "$(count "$d/Trees/street_trees.shp" 'FaceType = 0')"
  expect_eq "water" "$(model 'select count(*) from WaterCovers')" "$(count "$d/Water/Gewässerflächen.SHP")"
  expect_eq "S-Bahn" "$(model 'select count(*) from Rails')" "$(count "$d/S-Bahn/s-bahn.shp")"
  expect_eq "tree data sources named by file" "$(model "select count(*) from DataSources where Name = 'street_trees'")" 1
  expect_eq "roof styles" "$(model "select count(*) from Buildings where RuleStyle <> 'brick_facades:Alcibiades'")" 0
}

check_vancouver() {
  local d=$cache/VanCity n=0 area
  for area in Westend Downtown Fairview Kits MountPleasant Strathcona; do
    n=$((n + $(count "$d/footprints/$area.shp")))
  done
  expect_eq "buildings" "$(model 'select count(*) from Buildings')" "$n"
  expect_eq "coverages" "$(model 'select count(*) from Coverages')" \
    "$(($(count "$d/gis/shp/Local Areas_region.shp") + $(count "$d/gis/shp/park_polygons.shp")))"
  expect_eq "water" "$(model 'select count(*) from WaterCovers')" "$(count "$d/water_outline.shp")"
  expect_eq "streets" "$(model 'select count(*) from Transportation')" "$(count "$d/gis/shp/public_streets.shp")"
  # Copied: the roof heights are HGT_AGL.
  local want=0
  for area in Westend Downtown Fairview Kits MountPleasant Strathcona; do
    want=$(awk -v a="$want" -v b="$(ogrinfo -ro -q -dialect SQLite -sql "SELECT sum(HGT_AGL) AS s FROM \"$area\"" "$d/footprints/$area.shp" | sed -n 's/^ *s (Real) = //p')" 'BEGIN { printf "%.3f", a + b }')
  done
  expect_eq "roof heights" "$(model 'select printf("%.3f", sum(RoofHeight)) from Buildings')" "$want"
  expect_eq "district styles" "$(model "select count(*) from Coverages where Category in ('WES', 'CBD') and ManualStyle <> 'Roadways:Mat_Asphalt'")" 0
}

# names WANTED...: the data sources' names, in order, start with these.
check_names() {
  local got
  got=$(model 'select Name from DataSources order by FeatId' | paste -sd '|')
  local want
  want=$(IFS='|'; echo "$*")
  [[ "|$got|" == *"|$want|"* ]] || problem "data sources \"$got\", expected \"$want\" among them"
}

run_once() { # run_once SET WORK PASS -> status
  local set=$1 work=$2 pass=$3
  local out=$work/out$pass
  mkdir -p "$out"
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" PLENVIA_TEST_SHARE="$cache" \
    timeout "$limit" "$root/scripts/xvfb.sh" \
    "$program" -script "$script" "$out" >"$work/stdout$pass" 2>"$work/stderr$pass"
}

passed=0
failed=0
for set in "${sets[@]}"; do
  problems=()
  work=$(mktemp -d "${TMPDIR:-/tmp}/plenvia-regression-$set.XXXXXX")
  mkdir -p "$work/home" "$work/config" "$work/data"
  start=$(date +%s)
  if ! make_set "$set"; then
    problem "the sample data of $set could not be made: $(tail -n 1 "$cache/.make-$set.log" 2>/dev/null)"
  else
    identity=$(sed -n 's|^ProductRegistryRootKey=||p' "$(dirname "$program")/identity.ini" | tr -d '\r')
    IFS='\' read -r -a parts <<<"$identity"
    ini=$work/config/${parts[1]}/${parts[2]}.ini
    mkdir -p "$(dirname "$ini")"
    printf '[General]\nShowTestingMenu=true\n[ZYLUnitTestSuite]\nDataSet=%s\n' "$(index "$set")" >"$ini"
    sed -n '/^PROJCS/p' "$root/scripts/make-sample-share.sh" | head -n 1 >"$work/salzburg.wkt"
    for pass in 1 2; do
      run_once "$set" "$work" $pass
      status=$?
      log=$(find "$work/data" -name plenvia.log -print -quit)
      [ "$status" -eq 124 ] && problem "run $pass did not end within $limit s"
      [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && problem "run $pass ended with status $status"
      [ "$(cat "$work/out$pass/result.txt" 2>/dev/null)" = passed ] || problem "run $pass: Run All did not pass"
      if [ -z "$log" ]; then
        problem "no log file"
        break
      fi
      # Each run's lines: the log grows over both runs.
      cp "$log" "$work/log$pass"
    done
    if [ -n "${log:-}" ]; then
      grep -q 'FAILED : Unit Test :' "$log" && problem "the log has: $(grep -m1 'FAILED : Unit Test :' "$log")"
      grep -q 'Could not remove old' "$log" && problem "the second run could not recreate the model: $(grep -m1 'Could not remove old' "$log")"
      grep -q 'JavaScript error' "$log" && problem "a script error: $(grep -m1 'JavaScript error' "$log")"
      timings=("Create Model time: " "Import Data time: " "SmartCity Generate time: ")
      [ "$set" = Boston ] && timings=("Create Model time: " "Boston Generate time: ")
      for t in "${timings[@]}"; do
        [ "$(grep -c "$t[0-9.e+-]* s$" "$log")" -ge 2 ] || problem "no \"$t\" line per run"
      done
      models=$(cat "$work/out1/models.txt" 2>/dev/null)
      name=$set
      [ "$set" = Vancouver ] && name=Vancouver
      db=$models$name.sqlite
      if [ ! -f "$db" ]; then
        problem "no model $db"
      else
        case $set in
          Salzburg) check_salzburg ;;
          Boston)
            check_boston
            check_names "Water Areas" "Buildings" "Regular Roads" "Railways" "Land Use"
            ;;
          Berlin) check_berlin; check_names "Water" "S-Bahn"
            grep -q 'SKIPPED : Unit Test : Import Data : Berlin aerial images' "$log" || problem "the ECW step was not reported as skipped"
            grep -q 'SKIPPED : Unit Test : Import Data : Berlin streets' "$log" || problem "the SDF step was not reported as skipped"
            ;;
          Vancouver) check_vancouver; check_names "West End" "Downtown" "Fairview" "Kits" "MountPleasant" "Strathcona" "Districts" "Parks" "Water" "Public Streets" ;;
        esac
        # One data source per imported configuration, each committed.
        sources=$(model 'select count(*) from DataSources where DateOfImport is not null and DateOfImport <> ""')
        [ "${sources:-0}" -gt 0 ] || problem "no imported data source"
        commits=$(git -C "${db%.sqlite}.files/git" log --format=%s 2>/dev/null | grep -c '^Commit imported data\.$')
        [ "${commits:-0}" -ge "${sources:-1}" ] || problem "$commits \"Commit imported data.\" commits for $sources imported data sources"
        # The tiles written are SFF files.
        tiles=$(find "${db%.sqlite}.files" -path '*TileCache*' -type f -name '*.sff' | head -n 200)
        [ -n "$tiles" ] || problem "no tiles written"
        bad=0
        while IFS= read -r tile; do
          [ -z "$tile" ] && continue
          magic=$(head -c 4 "$tile")
          [ "$magic" = SFF0 ] || [ "$magic" = SFZ0 ] || bad=$((bad + 1))
        done <<<"$tiles"
        [ "$bad" -eq 0 ] || problem "$bad tile files (.sff) do not start with SFF0 or SFZ0"
        # The snapshot is not blank.
        shot=$work/out2/snapshot.png
        if [ ! -f "$shot" ]; then
          problem "no snapshot"
        else
          deviation=$(identify -format '%[fx:standard_deviation]' "$shot" 2>/dev/null)
          awk -v s="${deviation:-0}" 'BEGIN { exit !(s > 0.01) }' || problem "the snapshot is blank (deviation ${deviation:-?})"
        fi
      fi
    fi
  fi
  seconds=$(($(date +%s) - start))
  if [ ${#problems[@]} -eq 0 ]; then
    echo "PASS $set (${seconds} s)"
    passed=$((passed + 1))
    [ "${PLENVIA_REGRESSION_KEEP:-0}" = 1 ] || rm -rf "$work"
  else
    echo "FAIL $set (${seconds} s):"
    printf '  %s\n' "${problems[@]}"
    for pass in 1 2; do
      if [ -s "$work/stderr$pass" ]; then
        echo "--- standard error of run $pass (last 20 lines)"
        tail -n 20 "$work/stderr$pass"
      fi
    done
    if [ -n "${log:-}" ] && [ -f "${log:-}" ]; then
      echo "--- log (last 30 lines)"
      tail -n 30 "$log"
    fi
    echo "(kept in $work)"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
