#!/usr/bin/env bash
# A flat elevation GeoTIFF at 100 m in EPSG:32632, in cells of 20 m from
# (500000, 5200000):
#   flat-dem.sh FILE.tif COLUMNS ROWS
# the ESRI ASCII grid it is made from stays beside it as FILE.asc.
set -euo pipefail
tif=$1
asc=${tif%.tif}.asc
awk -v cols="$2" -v rows="$3" 'BEGIN {
    print "ncols " cols "\nnrows " rows "\nxllcorner 500000\nyllcorner 5200000\ncellsize 20";
    for (r = 0; r < rows; r++) { s = ""; for (c = 0; c < cols; c++) s = s " 100"; print s } }' >"$asc"
gdal_translate -q -ot Float32 -a_srs EPSG:32632 "$asc" "$tif"
