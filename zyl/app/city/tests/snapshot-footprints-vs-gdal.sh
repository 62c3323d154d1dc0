#!/usr/bin/env bash
# Buildings drawn straight down by "plenvia-city snapshot" cover the pixels
# GDAL's own rasterization of their footprints covers: three low buildings
# of different shapes (a GeoPackage written by ogr2ogr) are imported and
# generated, the snapshot's ground square is cut out, its roof-coloured
# pixels are compared with gdal_rasterize's picture of the same extent at
# the same size (orientation, position and size all enter).
#   snapshot-footprints-vs-gdal.sh PLENVIA_CITY
set -euo pipefail
city=$1
here=$(cd "$(dirname "$0")" && pwd)
xvfb=$here/../../../../scripts/xvfb.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat >b.csv <<'CSV'
id,height,WKT
1,2,"POLYGON((500000 5000000,500100 5000000,500100 5000100,500000 5000100,500000 5000000))"
2,2,"POLYGON((500300 5000000,500350 5000000,500350 5000200,500300 5000200,500300 5000000))"
3,2,"POLYGON((500000 5000300,500200 5000300,500200 5000350,500000 5000350,500000 5000300))"
CSV
ogr2ogr -f GPKG b.gpkg b.csv -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:32632 \
  -nln buildings -sql "SELECT id, CAST(height AS integer) AS height FROM b"
"$city" create m.sqlite --crs EPSG:32632 --name Footprints >/dev/null
"$city" import m.sqlite b.gpkg --class Buildings >/dev/null
"$city" generate m.sqlite >/dev/null
"$xvfb" "$city" snapshot m.sqlite --out snap.png --camera 500175,5000175,3000,500175,5000175,0 --size 800x800 >/dev/null
# The model's ground is the square the buildings span: what is not the
# background.
geometry=$(convert snap.png -fuzz 5% -trim -format '%wx%h%X%Y' info:)
size=${geometry%%+*}
width=${size%x*} height=${size#*x}
[ "$width" = "$height" ] && [ "$width" -ge 50 ] || { echo "FAIL: the ground is $geometry, not a square"; exit 1; }
convert snap.png -crop "$geometry" +repage -fx '(r-g)>0.08?1:0' -colorspace Gray -threshold 50% ours.png
gdal_rasterize -q -burn 255 -ts "$width" "$height" -te 500000 5000000 500350 5000350 -ot Byte b.gpkg -l buildings gdal.tif
gdal_translate -q -of PNG gdal.tif gdal.png
convert gdal.png -threshold 50% theirs.png
differing=$(compare -metric AE ours.png theirs.png null: 2>&1 || true)
covered=$(convert theirs.png -format '%[fx:round(mean*w*h)]' info:)
# A pixel of rounding along every edge may differ: the footprints' edges
# add up to four times the ground's width.
limit=$((4 * width))
echo "footprints: $covered pixels in GDAL's picture, $differing of $((width * height)) differ (limit $limit)"
[ "$covered" -gt 0 ] && [ "${differing%%.*}" -le "$limit" ]
