#!/usr/bin/env bash
# The table of source files that every way into the import pipeline is
# given, made with outside tools, and two empty models in EPSG:32632:
#   import-table.sh FOLDER PLENVIA-CITY
# FOLDER/src/ holds a shapefile (roads.shp), a GeoPackage with two layers
# (city.gpkg: buildings, water), GeoJSON points (trees.geojson), an
# elevation raster (dem.tif), a LandXML surface (ground.xml), an OBJ model
# with its ".pos" file (tower.obj), an exchange file (pipes.pvx); FOLDER/ has
# cli.sqlite, into which plenvia-city imports them all (the reference), and
# fe.sqlite for the front end under test.
set -euo pipefail
folder=$1
city=$2
src=$folder/src
mkdir -p "$src"
cd "$src"

cat >roads.geojson <<'JSON'
{"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Main Street","lanes":2},"geometry":{"type":"LineString","coordinates":[[500000,5200000],[500100,5200050]]}},
{"type":"Feature","properties":{"name":"Side Street","lanes":1},"geometry":{"type":"LineString","coordinates":[[500000,5200050],[500100,5200100]]}}]}
JSON
ogr2ogr -q -f "ESRI Shapefile" roads.shp roads.geojson -a_srs EPSG:32632 -nln roads

cat >buildings.geojson <<'JSON'
{"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Hall","height":12.5,"id":"b1"},"geometry":{"type":"Polygon","coordinates":[[[500010,5200010],[500030,5200010],[500030,5200030],[500010,5200030],[500010,5200010]]]}},
{"type":"Feature","properties":{"name":"Shed","height":4,"id":"b2"},"geometry":{"type":"Polygon","coordinates":[[[500040,5200010],[500050,5200010],[500050,5200020],[500040,5200020],[500040,5200010]]]}}]}
JSON
cat >water.geojson <<'JSON'
{"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Pond"},"geometry":{"type":"Polygon","coordinates":[[[500060,5200060],[500080,5200060],[500080,5200080],[500060,5200080],[500060,5200060]]]}}]}
JSON
ogr2ogr -q -f GPKG city.gpkg buildings.geojson -a_srs EPSG:32632 -nln buildings
ogr2ogr -q -update city.gpkg water.geojson -a_srs EPSG:32632 -nln water

cat >trees.json <<'JSON'
{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32632"}},"features":[
{"type":"Feature","properties":{"name":"Oak"},"geometry":{"type":"Point","coordinates":[500070,5200020]}},
{"type":"Feature","properties":{"name":"Lime"},"geometry":{"type":"Point","coordinates":[500075,5200025]}}]}
JSON
ogr2ogr -q -f GeoJSON trees.geojson trees.json -nln trees
rm -f trees.json roads.geojson buildings.geojson water.geojson

printf 'ncols 5\nnrows 5\nxllcorner 500000\nyllcorner 5200000\ncellsize 25\n' >dem.asc
for r in 0 1 2 3 4; do echo "100 101 102 103 104"; done >>dem.asc
gdal_translate -q -ot Float32 -a_srs EPSG:32632 dem.asc dem.tif
rm -f dem.asc dem.prj

cat >ground.xml <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
<Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars"/></Units>
<CoordinateSystem name="WGS 84 / UTM zone 32N" epsgCode="32632"/>
<Surfaces>
  <Surface name="Ground">
    <Definition surfType="TIN">
      <Pnts>
        <P id="1">5200000 500000 100</P>
        <P id="2">5200100 500000 101</P>
        <P id="3">5200100 500100 102</P>
        <P id="4">5200000 500100 103</P>
      </Pnts>
      <Faces><F>1 2 3</F><F>1 3 4</F></Faces>
    </Definition>
  </Surface>
</Surfaces>
</LandXML>
XML

cat >tower.obj <<'OBJ'
v 0 0 0
v 6 0 0
v 6 6 0
v 0 6 0
v 0 0 20
v 6 0 20
v 6 6 20
v 0 6 20
f 1 2 3 4
f 5 8 7 6
f 1 5 6 2
f 2 6 7 3
f 3 7 8 4
f 4 8 5 1
OBJ
printf '#VPV_ModelSettings_V1.0\nSRS = UTM84-32N\nOffset = 500090, 5200010, 0\n' >tower.pos

cat >pipes.geojson <<'JSON'
{"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"NAME":"Main","DESCRIPTION":"sewer","EXTERNAL_ID":"p1","DIAMETER_OR_WIDTH":0.6},"geometry":{"type":"LineString","coordinates":[[500000,5200090],[500100,5200090]]}}]}
JSON
ogr2ogr -q -f SQLite pipes.pvx pipes.geojson -a_srs EPSG:32632 -nln PIPELINES -lco LAUNDER=NO
sqlite3 pipes.pvx "CREATE TABLE PVX_VERSION (FeatId INTEGER PRIMARY KEY, VERSION TEXT); INSERT INTO PVX_VERSION VALUES (1, '1.1');"
rm -f pipes.geojson

cd "$folder"
rm -rf cli.sqlite cli.files fe.sqlite fe.files
"$city" create cli.sqlite --crs EPSG:32632 --name Reference >/dev/null
"$city" create fe.sqlite --crs EPSG:32632 --name Reference >/dev/null
"$city" import cli.sqlite "$src/roads.shp" "$src/city.gpkg" "$src/trees.geojson" "$src/dem.tif" \
  "$src/ground.xml" "$src/tower.obj" "$src/pipes.pvx"
