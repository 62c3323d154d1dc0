#!/usr/bin/env bash
# Zipped rasters as portals hand them out, and zips with nothing to import,
# with two empty models in EPSG:32632:
#   zip-rasters.sh FOLDER PLENVIA-CITY
# FOLDER/src/ holds dem.zip (an elevation GeoTIFF of 100 to 104 m beside a
# text file), ortho.zip (an RGB GeoTIFF with its world file in a folder of
# the zip), grid.zip (the heights as an ESRI .bil grid, whose extension
# names no raster: GDAL finds it inside the zip), nested.zip (dem.zip
# inside), docs.zip (a text file and a picture without a place);
# FOLDER/cli.sqlite gets dem.zip and ortho.zip, then grid.zip, through plenvia-city (twice: the second round finds them as they were),
# FOLDER/model.sqlite is for the script.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
folder=$1
city=$2
src=$folder/src
mkdir -p "$src/work"
cd "$src/work"
"$tools/small-dem.sh" dem.tif
gdal_translate -q -of EHdr dem.tif grid.bil
gdal_create -q -of GTiff -outsize 40 40 -bands 3 -ot Byte -burn 200 -burn 120 -burn 40 -a_srs EPSG:32632 img.tif
printf '2.5\n0\n0\n-2.5\n500001.25\n5200098.75\n' >img.tfw
gdal_create -q -of PNG -outsize 8 8 -bands 3 -ot Byte -burn 9 preview.png
python3 - "$src" <<'PY'
import sys, zipfile
src = sys.argv[1] + '/'
with zipfile.ZipFile(src + 'dem.zip', 'w') as z:
    z.write('dem.tif')
    z.writestr('README.txt', 'elevation of the city')
with zipfile.ZipFile(src + 'ortho.zip', 'w') as z:
    z.write('img.tif', 'ortho/img.tif')
    z.write('img.tfw', 'ortho/img.tfw')
    z.write('preview.png', 'ortho/preview.png')
with zipfile.ZipFile(src + 'grid.zip', 'w') as z:
    for e in ['bil', 'hdr', 'prj']:
        z.write('grid.' + e)
with zipfile.ZipFile(src + 'nested.zip', 'w') as z:
    z.write(src + 'dem.zip', 'data/dem.zip')
with zipfile.ZipFile(src + 'docs.zip', 'w') as z:
    z.writestr('README.txt', 'nothing to import')
    z.write('preview.png')
PY
cd "$folder"
rm -rf "$src/work"
"$city" create "$folder/cli.sqlite" --crs EPSG:32632 >/dev/null
"$city" create "$folder/model.sqlite" --crs EPSG:32632 >/dev/null
# The grid in runs of its own: given with dem.zip, which holds the same
# cells, the two would make one mosaic, as a drop of both does.
for run in 1 2; do
    "$city" import "$folder/cli.sqlite" "$src/dem.zip" "$src/ortho.zip" >>"$folder/cli-import.txt" 2>&1
    "$city" import "$folder/cli.sqlite" "$src/grid.zip" >>"$folder/cli-import.txt" 2>&1
done
