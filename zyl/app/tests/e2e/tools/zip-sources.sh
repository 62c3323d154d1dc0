#!/usr/bin/env bash
# Zipped sources as portals hand them out, and an empty model in EPSG:32632:
#   zip-sources.sh FOLDER PLENVIA-CITY
# FOLDER/src/ holds roads.shp.zip and dropped.shp.zip (a shapefile with
# its side files),
# city.zip (a GeoPackage in a folder of the zip, beside a text file) and
# text.zip (a text file only); FOLDER/model.sqlite is for the script.
set -euo pipefail
folder=$1
city=$2
src=$folder/src
mkdir -p "$src/work"
cd "$src/work"
cat >roads.geojson <<'JSON'
{"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Main Street"},"geometry":{"type":"LineString","coordinates":[[500000,5200000],[500100,5200050]]}},
{"type":"Feature","properties":{"name":"Side Street"},"geometry":{"type":"LineString","coordinates":[[500000,5200050],[500100,5200100]]}}]}
JSON
ogr2ogr -q -f "ESRI Shapefile" -a_srs EPSG:32632 -nln roads roads.shp roads.geojson
ogr2ogr -q -f GPKG -a_srs EPSG:32632 -nln lanes city.gpkg roads.geojson
python3 - "$src" <<'PY'
import sys, zipfile
src = sys.argv[1] + '/'
with zipfile.ZipFile(src + 'roads.shp.zip', 'w') as z:
    for e in ['shp', 'shx', 'dbf', 'prj']:
        z.write('roads.' + e)
with zipfile.ZipFile(src + 'dropped.shp.zip', 'w') as z:
    for e in ['shp', 'shx', 'dbf', 'prj']:
        z.write('roads.' + e, 'dropped.' + e)
with zipfile.ZipFile(src + 'city.zip', 'w') as z:
    z.write('city.gpkg', 'data/city.gpkg')
    z.writestr('data/README.txt', 'lanes of the city')
with zipfile.ZipFile(src + 'text.zip', 'w') as z:
    z.writestr('README.txt', 'nothing to import')
PY
cd "$folder"
rm -rf "$src/work"
"$city" create "$folder/model.sqlite" --crs EPSG:32632 >/dev/null
