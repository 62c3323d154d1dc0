#!/usr/bin/env bash
# Runs plenvia-city's chain over the awkward inputs of realdata-cases.sh:
#   scripts/realdata-chain.sh <build folder> <work folder> [case...]
# Each case is a fresh model: create, every source imported on its own,
# generate, snapshot (under scripts/xvfb.sh). One line per step goes to
# <work folder>/results.txt ("case step status"), each step's messages to
# <work folder>/out/<case>/<step>.err, the picture to out/<case>/snap.png.
# A status of 124 is a step that ran over its time (RD_TIMEOUT seconds,
# default 600), above 128 a crash. Not run by CI: a tool to look at what
# the chain does with real-world data.
set -uo pipefail
build=$(cd "$1" && pwd)
work=$2
shift 2
mkdir -p "$work"
work=$(cd "$work" && pwd)
city=$build/bin/plenvia-city
[ -x "$city" ] || { echo "realdata-chain: no $city (build the target plenvia-city)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
C=$work/cases
[ -d "$C" ] || "$here/realdata-cases.sh" "$C" || exit 1
results=$work/results.txt

# run NAME CRS [--at=X,Y] [--class=CLASS] SOURCE...
run() {
    local name=$1 crs=$2 at= cls= i=0 src
    shift 2
    local out=$work/out/$name
    rm -rf "$out"
    mkdir -p "$out"
    local model=$out/m.sqlite
    step() {
        local s=$1
        shift
        timeout "${RD_TIMEOUT:-600}" "$@" >"$out/$s.out" 2>"$out/$s.err"
        local rc=$?
        echo "$name $s $rc" | tee -a "$results"
        return $rc
    }
    step create "$city" create "$model" --crs "$crs" || return
    for src in "$@"; do
        case "$src" in
        --at=*) at=${src#--at=}; continue ;;
        --class=*) cls=${src#--class=}; continue ;;
        esac
        i=$((i + 1))
        step "import$i-$(basename "$src")" "$city" import "$model" "$src" ${cls:+--class "$cls"} ${at:+--at "$at"}
    done
    step generate "$city" generate "$model" --threads 3
    step snapshot "$here/xvfb.sh" "$city" snapshot "$model" --out "$out/snap.png" --size 640x480
}

U=EPSG:32632
all() {
    run base $U $C/dem_utm.tif $C/img_rgb.tif $C/water.gpkg
    run dem4326_in_utm $U $C/dem_4326.tif $C/img_rgb.tif
    run utm_in_4326 EPSG:4326 $C/dem_utm.tif $C/img_rgb.tif $C/awkward_buildings.gpkg
    run dem_holes $U $C/dem_holes.tif $C/img_rgb.tif $C/awkward_buildings.gpkg
    run dem_rot $U $C/dem_rot.tif $C/img_rgb.tif
    run dem_northdown $U $C/dem_northdown.tif $C/img_rgb.tif
    run dem_int16 $U $C/dem_int16.tif $C/img_rgb.tif
    run dem_1x1 $U $C/dem_1x1.tif $C/awkward_buildings.gpkg
    run dem_far $U $C/dem_far.tif $C/awkward_buildings.gpkg
    run img_4326 $U $C/dem_utm.tif $C/img_4326.tif
    run img_pal $U $C/dem_utm.tif $C/img_pal.tif
    run img_16 $U $C/dem_utm.tif $C/img_16.tif
    run img_alpha $U $C/dem_utm.tif $C/img_alpha.tif
    run vec_awkward $U $C/dem_utm.tif $C/awkward_buildings.gpkg $C/roads.gpkg $C/water.gpkg
    run vec_shp4326 $U $C/dem_utm.tif $C/buildings_4326.shp
    run vec_upper $U $C/dem_utm.tif $C/Buildings_upper.geojson
    run landxml $U $C/dem_utm.tif $C/tin.xml $C/tin_broken.xml $C/tin_nocrs.xml
    run models $U --at=500500,5500500 $C/box.obj $C/damaged.obj $C/damaged.ybx $C/truncated.ybx $C/damaged.dae \
        $C/damaged.fbx $C/truncated.fbx
    run many $U $C/dem_utm.tif $C/many_buildings.gpkg
    run two $U $C/dem_utm.tif $C/two_buildings.gpkg
}

if [ $# -eq 0 ]; then
    all
else
    # Only the named cases: the lines of all() that start with them.
    for want in "$@"; do
        line=$(declare -f all | grep -E "^ *run $want " | sed 's/;$//')
        [ -n "$line" ] || { echo "realdata-chain: no case $want" >&2; continue; }
        eval "$line"
    done
fi
