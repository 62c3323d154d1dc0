#!/usr/bin/env bash
# Sources that cannot be imported as they are, or only with a warning, made
# with outside tools, and two models in EPSG:32632 that already hold a
# GeoPackage near the model's place (so that they have an extent):
#   import-failures.sh FOLDER PLENVIA-CITY
# FOLDER/src/: noprj.shp (no ".prj"), palette.tif (a palette raster),
# rotated.tif (a rotated grid), flat.obj (one planar face) with flat.pos,
# b.sqlite (not a database), near.gpkg, far.gpkg (6,000 km away); the files
# missing.obj, missing.dae and missing.gpkg do not exist. FOLDER/model.sqlite
# is for the script, FOLDER/cli.sqlite for plenvia-city's messages.
set -euo pipefail
folder=$1
city=$2
src=$folder/src
mkdir -p "$src"
cd "$src"

square() { # square X Y -> a GeoJSON polygon of 10 m at X Y
  echo "{\"type\":\"Polygon\",\"coordinates\":[[[$1,$2],[$(($1 + 10)),$2],[$(($1 + 10)),$(($2 + 10))],[$1,$(($2 + 10))],[$1,$2]]]}"
}
for place in "near 500000 5200000" "far 500000 -800000"; do
  read -r name x y <<<"$place"
  echo "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{\"name\":\"$name\"},\"geometry\":$(square "$x" "$y")}]}" >"$name.json"
  ogr2ogr -q -f GPKG "$name.gpkg" "$name.json" -a_srs EPSG:32632 -nln buildings
  rm -f "$name.json"
done
echo "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{\"name\":\"a\"},\"geometry\":$(square 500020 5200020)}]}" >noprj.json
ogr2ogr -q -f "ESRI Shapefile" noprj.shp noprj.json -nln noprj
rm -f noprj.json noprj.prj

printf 'ncols 4\nnrows 4\nxllcorner 500000\nyllcorner 5200000\ncellsize 10\n0 1 0 1\n1 0 1 0\n0 1 0 1\n1 0 1 0\n' >base.asc
gdal_translate -q -ot Byte -a_srs EPSG:32632 base.asc base.tif
cat >palette.vrt <<'XML'
<VRTDataset rasterXSize="4" rasterYSize="4">
  <SRS>EPSG:32632</SRS>
  <GeoTransform>500000, 10, 0, 5200040, 0, -10</GeoTransform>
  <VRTRasterBand dataType="Byte" band="1">
    <ColorInterp>Palette</ColorInterp>
    <ColorTable><Entry c1="255" c2="0" c3="0" c4="255"/><Entry c1="0" c2="255" c3="0" c4="255"/></ColorTable>
    <SimpleSource><SourceFilename relativeToVRT="1">base.tif</SourceFilename><SourceBand>1</SourceBand></SimpleSource>
  </VRTRasterBand>
</VRTDataset>
XML
gdal_translate -q palette.vrt palette.tif
cat >rotated.vrt <<'XML'
<VRTDataset rasterXSize="4" rasterYSize="4">
  <SRS>EPSG:32632</SRS>
  <GeoTransform>500000, 10, 3, 5200040, 3, -10</GeoTransform>
  <VRTRasterBand dataType="Byte" band="1">
    <SimpleSource><SourceFilename relativeToVRT="1">base.tif</SourceFilename><SourceBand>1</SourceBand></SimpleSource>
  </VRTRasterBand>
</VRTDataset>
XML
gdal_translate -q rotated.vrt rotated.tif
rm -f base.asc base.prj base.tif palette.vrt rotated.vrt

printf 'v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nf 1 2 3 4\n' >flat.obj
printf '#VPV_ModelSettings_V1.0\nSRS = UTM84-32N\nOffset = 500050, 5200050, 0\n' >flat.pos
printf 'not a database\n' >b.sqlite

cd "$folder"
for model in model cli; do
  rm -rf "$model.sqlite" "$model.files"
  "$city" create "$model.sqlite" --crs EPSG:32632 >/dev/null
  "$city" import "$model.sqlite" "$src/near.gpkg" >/dev/null
done
