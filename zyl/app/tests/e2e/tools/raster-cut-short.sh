#!/usr/bin/env bash
# An image cut short, as a broken download leaves it, with models in
# EPSG:32632:
#   raster-cut-short.sh FOLDER PLENVIA-CITY
# FOLDER/src/ holds whole.tif (an RGB GeoTIFF of 4200 x 64 cells in tiles
# of 256 x 64: three tiles of the import) and cut.tif (its first five
# sixths). FOLDER/cli.sqlite gets an elevation grid under the whole image, then cut.tif through
# plenvia-city (its status in FOLDER/cli.status, its output in
# FOLDER/cli.txt, the model's rows and tile files before and after in FOLDER/before.txt
# and FOLDER/after.txt); FOLDER/model.sqlite is for the script.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
folder=$1
city=$2
src=$folder/src
mkdir -p "$src"
cd "$src"
gdal_create -q -of GTiff -outsize 4200 64 -bands 3 -ot Byte -burn 200 -burn 120 -burn 40 -a_srs EPSG:32632 \
    -a_ullr 500000 5200128 508400 5200000 -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=64 whole.tif
head -c $(($(stat -c %s whole.tif) * 5 / 6)) whole.tif >cut.tif
# The grid covers the image: the model's extent, to which images are
# clipped, leaves all of it.
"$tools/small-dem.sh" dem.tif 5191728 1680
for model in cli model; do
    "$city" create "$folder/$model.sqlite" --crs EPSG:32632 >/dev/null 2>&1
done
"$city" import "$folder/cli.sqlite" dem.tif >/dev/null 2>&1
rows() { sqlite3 "$folder/cli.sqlite" .dump; find "$folder/cli.files/Rasters" -type f | sort; }
rows >"$folder/before.txt"
status=0
"$city" import "$folder/cli.sqlite" cut.tif >"$folder/cli.txt" 2>&1 || status=$?
echo "$status" >"$folder/cli.status"
rows >"$folder/after.txt"
