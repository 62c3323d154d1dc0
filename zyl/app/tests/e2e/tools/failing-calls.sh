#!/usr/bin/env bash
# The sources of e2e failing_calls.js, made with outside tools:
#   failing-calls.sh FOLDER
# FOLDER/src/: near.gpkg (three 10 m buildings at 500000, 5500000 in
# EPSG:32632), half.tif (an elevation grid in EPSG:4326 over half the earth,
# which stretches a model over it), lines.obj with lines.pos (a 3D model of
# three lines, no triangle), broken.xml (no storyboard), form.ui (no form)
# and taken.png (a folder, where no picture can be written).
set -euo pipefail
src=$1/src
mkdir -p "$src"
cd "$src"
features=""
for x in 500000 500020 500040; do
  square="[[[$x,5500000],[$((x + 10)),5500000],[$((x + 10)),5500010],[$x,5500010],[$x,5500000]]]"
  features="$features${features:+,}{\"type\":\"Feature\",\"properties\":{\"name\":\"b$x\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":$square}}"
done
echo "{\"type\":\"FeatureCollection\",\"features\":[$features]}" >near.json
ogr2ogr -q -f GPKG near.gpkg near.json -a_srs EPSG:32632 -nln buildings
rm -f near.json
gdal_create -q -of GTiff -outsize 20 10 -bands 1 -ot Float32 -burn 100 -a_srs EPSG:4326 -a_ullr 0 80 170 -80 half.tif
printf 'v 0 0 0\nv 10 0 0\nv 10 0 10\nl 1 2 3\n' >lines.obj
printf '#VPV_ModelSettings_V1.0\nSRS = UTM84-32N\nOffset = 500050, 5500050, 0\n' >lines.pos
printf 'this is no storyboard\n' >broken.xml
printf 'this is no form\n' >form.ui
mkdir -p taken.png
