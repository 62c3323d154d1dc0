#!/usr/bin/env bash
# An orthophoto whose sides are no multiple of 4 pixels over a flat DEM, as
# GDAL's tools make them, in EPSG:32632:
#   image-edges.sh FOLDER PLENVIA-CITY
# FOLDER/src/dem.tif: 30 x 20 cells of 20 m from (500000, 5200000), all at
# 100 m; FOLDER/src/img.tif: 21 x 11 RGB pixels of 20 m from (500040,
# 5200360), bright colours only (red 40 + 10 x column, green 230 - 15 x row,
# blue 60 or 160 as a chequerboard). FOLDER/city.sqlite gets both through
# plenvia-city and its tiles; FOLDER/image.sqlite the image alone (its
# output in FOLDER/cli.txt). FOLDER/corners.txt holds gdalinfo's corners of
# the image as MINX MAXX MINY MAXY.
set -euo pipefail
folder=$1
city=$2
src=$folder/src
tools=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$src"
cd "$src"
"$tools/flat-dem.sh" dem.tif 30 20
"$tools/three-bands.sh" img.vrt 500040 5200140 20
gdal_translate -q -a_srs EPSG:32632 -co PHOTOMETRIC=RGB img.vrt img.tif
gdalinfo img.tif | awk '/^Upper Left/ { gsub(/[(),]/, " "); x0 = $3; y1 = $4 } /^Lower Right/ { gsub(/[(),]/, " "); x1 = $3; y0 = $4 }
                        END { print x0, x1, y0, y1 }' >"$folder/corners.txt"
for model in city image; do
    "$city" create "$folder/$model.sqlite" --crs EPSG:32632 >/dev/null 2>&1
done
"$city" import "$folder/city.sqlite" dem.tif img.tif >>"$folder/cli.txt" 2>&1
"$city" generate "$folder/city.sqlite" >>"$folder/cli.txt" 2>&1
"$city" import "$folder/image.sqlite" img.tif >>"$folder/cli.txt" 2>&1
