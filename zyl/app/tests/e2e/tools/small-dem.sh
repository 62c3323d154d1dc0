#!/usr/bin/env bash
# A small elevation GeoTIFF in EPSG:32632, 5 x 5 cells from 100 m (west) to
# 104 m (east):
#   small-dem.sh FILE.tif [YLLCORNER CELLSIZE]
# from (500000, 5200000) in cells of 20 m unless told; the ESRI ASCII grid
# it is made from stays beside it as FILE.asc.
set -euo pipefail
tif=$1
asc=${tif%.tif}.asc
printf 'ncols 5\nnrows 5\nxllcorner 500000\nyllcorner %s\ncellsize %s\n' "${2:-5200000}" "${3:-20}" >"$asc"
for r in 0 1 2 3 4; do echo "100 101 102 103 104"; done >>"$asc"
gdal_translate -q -ot Float32 -a_srs EPSG:32632 "$asc" "$tif"
