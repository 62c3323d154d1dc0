#!/usr/bin/env bash
# Two elevation tiles of one area side by side, as a survey office hands
# them out, and models in EPSG:32632 for them:
#   dem-tiles.sh FOLDER PLENVIA-CITY
# FOLDER/src/west.tif (5 x 5 cells of 20 m from (500000, 5000000), 100 to
# 104 m from west to east) and FOLDER/src/east.tif (the next 5 x 5 cells to
# the east, 200 to 204 m); FOLDER/cli.sqlite gets both through one
# plenvia-city import (its output in FOLDER/cli.txt); FOLDER/drop.sqlite is
# empty, for the window (both named Tiles).
set -euo pipefail
folder=$1
city=$2
src=$folder/src
mkdir -p "$src"
tile() { # tile NAME XLLCORNER FIRST-HEIGHT
  printf 'ncols 5\nnrows 5\nxllcorner %s\nyllcorner 5000000\ncellsize 20\n' "$2" >"$src/$1.asc"
  for r in 0 1 2 3 4; do echo "$3 $(($3 + 1)) $(($3 + 2)) $(($3 + 3)) $(($3 + 4))"; done >>"$src/$1.asc"
  gdal_translate -q -ot Float32 -a_srs EPSG:32632 "$src/$1.asc" "$src/$1.tif"
}
tile west 500000 100
tile east 500100 200
"$city" create "$folder/cli.sqlite" --crs EPSG:32632 --name Tiles >/dev/null 2>&1
"$city" create "$folder/drop.sqlite" --crs EPSG:32632 --name Tiles >/dev/null 2>&1
"$city" import "$folder/cli.sqlite" "$src/west.tif" "$src/east.tif" >"$folder/cli.txt" 2>&1
