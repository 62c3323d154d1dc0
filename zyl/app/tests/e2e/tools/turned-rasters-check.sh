#!/usr/bin/env bash
# Checks from outside what turned-rasters.sh imported (FOLDER as there):
#   turned-rasters-check.sh FOLDER XVFB PLENVIA-CITY
# - the image's footprint is gdalwarp's extent of its north-up grid, the
#   DEM's the box of its turned grid's corners;
# - the DEM's tile keeps the file's turned grid (the generator reads each
#   height through it): its geotransform, and the heights gdallocationinfo
#   gives at points inside the grid;
# - the image drawn straight down by "plenvia-city snapshot" covers the
#   ground where GDAL's own picture of the file (gdalwarp at the snapshot's
#   pixels) is opaque, but for a band along the outline, and has GDAL's
#   colours at the centres of five of its pixels (red grows along the
#   turned columns, green falls along the turned rows).
set -euo pipefail
folder=$1
xvfb=$2
city=$3
cd "$folder"
# Equal numbers, up to the rounding of the 32-bit floats a spatial index keeps.
same() { python3 -c "import sys; a = list(map(float, sys.argv[1].split())); b = list(map(float, sys.argv[2].split())); sys.exit(0 if len(a) == len(b) > 0 and all(abs(p - q) <= 2.5e-7 * max(1.0, abs(q)) for p, q in zip(a, b)) else 1)" "$1" "$2"; }
for m in city:TerrainTextures:img dem:TerrainSurfaces:dem; do
    IFS=: read -r model class grid <<<"$m"
    f=$(sqlite3 -separator ' ' "$model.sqlite" "SELECT minx, maxx, miny, maxy FROM vexa_rtree_$class")
    echo "$model: footprint $f, expected $(cat corners-$grid.txt)"
    same "$f" "$(cat corners-$grid.txt)" || { echo "FAIL: the footprint of $grid is not $(cat corners-$grid.txt)"; exit 1; }
done

tile=$(ls dem.files/Rasters/Surfaces/*/0_0.tif)
placement() { gdalinfo -json "$1" | python3 -c "import json, sys; print(*json.load(sys.stdin)['geoTransform'])"; }
echo "DEM tile: $(placement "$tile"); the file's grid: $(placement src/dem.tif)"
same "$(placement "$tile")" "$(placement src/dem.tif)" || { echo "FAIL: the DEM's tile is not on the file's grid"; exit 1; }
for p in "500300 5200300" "500400 5200350" "500450 5200400" "500250 5200280" "500400 5200200"; do
    ours=$(gdallocationinfo -valonly -geoloc "$tile" $p)
    theirs=$(gdallocationinfo -valonly -geoloc src/dem.tif $p)
    echo "height at $p: $ours, the file's $theirs"
    [ -n "$ours" ] && [ "$ours" = "$theirs" ] || { echo "FAIL: the DEM's height at $p is not the file's"; exit 1; }
done

"$xvfb" "$city" snapshot city.sqlite --out top.png --camera 500400,5200300,1200,500400,5200300,100 --size 800x600 \
    >/dev/null 2>&1
# The flat DEM's ground (800 x 600 m) is what is not the background.
geometry=$(convert top.png -fuzz 5% -trim -format '%wx%h%X%Y' info:)
size=${geometry%%+*}
width=${size%x*} height=${size#*x}
offset=${geometry#*+}
left=${offset%+*} top=${offset#*+}
convert top.png -crop "$geometry" +repage ground.png
ground=$(convert ground.png -format '%[fx:p{2,2}.r] %[fx:p{2,2}.g] %[fx:p{2,2}.b]' info:)
read -r gr gg gb <<<"$ground"
convert ground.png -fx "abs(r-$gr)+abs(g-$gg)+abs(b-$gb) > 0.12 ? 1 : 0" -colorspace Gray -threshold 50% ours.png
gdalwarp -q -overwrite -te 500000 5200000 500800 5200600 -ts "$width" "$height" -r bilinear -dstalpha src/img.tif gdal.tif
gdal_translate -q -of PNG -b 4 gdal.tif gdal-alpha.png
gdal_translate -q -of PNG -b 1 -b 2 -b 3 gdal.tif gdal.png
convert gdal-alpha.png -threshold 50% theirs.png
differing=$(compare -metric AE ours.png theirs.png null: 2>&1 || true)
covered=$(convert theirs.png -format '%[fx:round(mean*w*h)]' info:)
# The image's outline is 2 x (21 + 11) pixels of 20 m; ours may differ from
# GDAL's within half a pixel of it on either side (the ground filters the
# texture it draws, and its tile's cells are gdalwarp's north-up ones).
limit=$(python3 -c "print(int(2 * (21 + 11) * 20 * 20 * ($width / 800.0) ** 2))")
echo "image: $covered pixels opaque in GDAL's picture, $differing of $((width * height)) differ (limit $limit)"
[ "$covered" -gt 1000 ] && [ "${differing%%.*}" -le "$limit" ] || { echo "FAIL: the image is not where GDAL draws it"; exit 1; }
for cell in "3 3" "17 3" "10 5" "3 8" "17 8"; do
    read -r c r <<<"$cell"
    read -r x y <<<"$(python3 -c "
import math
c, r = $c + 0.5, $r + 0.5
x = 500150 + c * 17.320508075688775 + r * 10
y = 5200250 + c * 10 - r * 17.320508075688775
print(int((x - 500000) * $width / 800.0), int((5200600 - y) * $height / 600.0))")"
    ours=$(convert ground.png -format "%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)]" info:)
    theirs=$(convert gdal.png -format "%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)]" info:)
    echo "pixel ($c, $r) at ($x, $y): red and green $ours, GDAL's $theirs"
    python3 -c "import sys; a = list(map(int, sys.argv[1].split())); b = list(map(int, sys.argv[2].split())); sys.exit(0 if all(abs(p - q) <= 25 for p, q in zip(a, b)) else 1)" "$ours" "$theirs" ||
        { echo "FAIL: the image's pixel ($c, $r) is not GDAL's colour"; exit 1; }
done
