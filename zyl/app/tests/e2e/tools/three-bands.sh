#!/usr/bin/env bash
# A picture of 21 x 11 cells as three Byte GeoTIFFs without a coordinate
# system (red rising eastwards, green falling southwards, blue a
# chequerboard) and the virtual raster of the three:
#   three-bands.sh FILE.vrt XLLCORNER YLLCORNER CELLSIZE
# band1.tif to band3.tif (and their ESRI ASCII grids) beside FILE.vrt.
set -euo pipefail
cd "$(dirname "$1")"
for band in 1 2 3; do
    awk -v band=$band -v x="$2" -v y="$3" -v size="$4" 'BEGIN {
        print "ncols 21\nnrows 11\nxllcorner " x "\nyllcorner " y "\ncellsize " size;
        for (r = 0; r < 11; r++) { s = "";
            for (c = 0; c < 21; c++) s = s " " (band == 1 ? 40 + 10 * c : band == 2 ? 230 - 15 * r : (c + r) % 2 ? 60 : 160);
            print s } }' >band$band.asc
    gdal_translate -q -ot Byte band$band.asc band$band.tif
done
gdalbuildvrt -q -separate "$(basename "$1")" band1.tif band2.tif band3.tif
