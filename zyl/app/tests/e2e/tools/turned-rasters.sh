#!/usr/bin/env bash
# An orthophoto and a DEM whose grids are turned by 30 degrees (their
# geotransforms have rotation terms, as scanned maps and drones' pictures
# have), over a flat DEM, in EPSG:32632:
#   turned-rasters.sh FOLDER PLENVIA-CITY
# FOLDER/src/flat.tif: 40 x 30 cells of 20 m from (500000, 5200000), all at
# 100 m. FOLDER/src/img.tif: 21 x 11 RGB pixels of 20 m, the upper left
# corner at (500150, 5200250), columns 30 degrees north of east; bright
# colours only (red 40 + 10 x column, green 230 - 15 x row, blue 60 or 160
# as a chequerboard). FOLDER/src/dem.tif: 20 x 10 cells placed alike,
# heights 200 + 5 x column + row. FOLDER/city.sqlite gets the flat DEM and
# the image through plenvia-city and its tiles; FOLDER/dem.sqlite the
# turned DEM alone (the outputs in FOLDER/cli.txt). FOLDER/warped-img.tif
# is gdalwarp's north-up grid of the image (bilinear, with an alpha band);
# FOLDER/corners-img.txt holds its gdalinfo corners and
# FOLDER/corners-dem.txt the box of the turned DEM's four corners, as
# MINX MAXX MINY MAXY.
set -euo pipefail
folder=$1
city=$2
src=$folder/src
tools=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$src"
cd "$src"
turned="500150, 17.320508075688775, 10, 5200250, 10, -17.320508075688775"
# Gives the grid of a virtual raster the turned geotransform.
turn() { sed -i "s|<GeoTransform>.*</GeoTransform>|<GeoTransform>$turned</GeoTransform>|" "$1"; }
# The box of a raster's four corners as gdalinfo gives them.
corners() {
    gdalinfo -json "$1" | python3 -c "import json, sys
c = json.load(sys.stdin)['cornerCoordinates']
xs = [c[k][0] for k in ('upperLeft', 'lowerLeft', 'lowerRight', 'upperRight')]
ys = [c[k][1] for k in ('upperLeft', 'lowerLeft', 'lowerRight', 'upperRight')]
print(*map(repr, (min(xs), max(xs), min(ys), max(ys))))"
}
"$tools/flat-dem.sh" flat.tif 40 30
"$tools/three-bands.sh" img.vrt 0 0 1
turn img.vrt
gdal_translate -q -a_srs EPSG:32632 -co PHOTOMETRIC=RGB img.vrt img.tif
awk 'BEGIN { print "ncols 20\nnrows 10\nxllcorner 0\nyllcorner 0\ncellsize 1";
             for (r = 0; r < 10; r++) { s = ""; for (c = 0; c < 20; c++) s = s " " 200 + 5 * c + r; print s } }' >dem.asc
gdal_translate -q -ot Float32 -of VRT dem.asc dem.vrt
turn dem.vrt
gdal_translate -q -a_srs EPSG:32632 dem.vrt dem.tif
gdalwarp -q -r bilinear -dstalpha img.tif "$folder/warped-img.tif"
corners "$folder/warped-img.tif" >"$folder/corners-img.txt"
corners dem.tif >"$folder/corners-dem.txt"
for model in city dem; do
    "$city" create "$folder/$model.sqlite" --crs EPSG:32632 >/dev/null 2>&1
done
"$city" import "$folder/city.sqlite" flat.tif img.tif >>"$folder/cli.txt" 2>&1
"$city" generate "$folder/city.sqlite" >>"$folder/cli.txt" 2>&1
"$city" import "$folder/dem.sqlite" dem.tif >>"$folder/cli.txt" 2>&1
"$city" generate "$folder/dem.sqlite" >>"$folder/cli.txt" 2>&1
