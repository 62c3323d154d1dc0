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
mkdir -p "$src"
cd "$src"
awk 'BEGIN { print "ncols 30\nnrows 20\nxllcorner 500000\nyllcorner 5200000\ncellsize 20";
             for (r = 0; r < 20; r++) { s = ""; for (c = 0; c < 30; c++) s = s " 100"; print s } }' >dem.asc
gdal_translate -q -ot Float32 -a_srs EPSG:32632 dem.asc dem.tif
for band in 1 2 3; do
    awk -v band=$band 'BEGIN { print "ncols 21\nnrows 11\nxllcorner 500040\nyllcorner 5200140\ncellsize 20";
        for (r = 0; r < 11; r++) { s = "";
            for (c = 0; c < 21; c++) s = s " " (band == 1 ? 40 + 10 * c : band == 2 ? 230 - 15 * r : (c + r) % 2 ? 60 : 160);
            print s } }' >band$band.asc
    gdal_translate -q -ot Byte band$band.asc band$band.tif
done
gdalbuildvrt -q -separate img.vrt band1.tif band2.tif band3.tif
gdal_translate -q -a_srs EPSG:32632 -co PHOTOMETRIC=RGB img.vrt img.tif
gdalinfo img.tif | awk '/^Upper Left/ { gsub(/[(),]/, " "); x0 = $3; y1 = $4 } /^Lower Right/ { gsub(/[(),]/, " "); x1 = $3; y0 = $4 }
                        END { print x0, x1, y0, y1 }' >"$folder/corners.txt"
for model in city image; do
    "$city" create "$folder/$model.sqlite" --crs EPSG:32632 >/dev/null 2>&1
done
"$city" import "$folder/city.sqlite" dem.tif img.tif >>"$folder/cli.txt" 2>&1
"$city" generate "$folder/city.sqlite" >>"$folder/cli.txt" 2>&1
"$city" import "$folder/image.sqlite" img.tif >>"$folder/cli.txt" 2>&1
