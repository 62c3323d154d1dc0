#!/usr/bin/env bash
# Rasters whose file name does not say they are rasters, as GDAL's tools
# make them, and a vector VRT beside them, with empty models in EPSG:32632:
#   rasters-by-content.sh FOLDER PLENVIA-CITY
# FOLDER/src/ holds dem.vrt (a raster VRT over an elevation GeoTIFF of 100
# to 104 m), dem.bil (the same grid as an ESRI .bil), ortho.gpkg (a
# GeoPackage of image tiles) and roofs.vrt (a vector VRT of one building);
# FOLDER/cli.sqlite gets dem.vrt, ortho.gpkg and roofs.vrt through
# plenvia-city twice (the second run finds them as they were; both runs'
# output in FOLDER/cli.txt), FOLDER/bil.sqlite gets dem.bil
# (FOLDER/bil.txt); FOLDER/fe.sqlite is for the script.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
folder=$1
city=$2
src=$folder/src
mkdir -p "$src"
cd "$src"
"$tools/small-dem.sh" dem.tif
gdal_translate -q -of VRT dem.tif dem.vrt
gdal_translate -q -of EHdr dem.tif dem.bil
gdal_create -q -of GTiff -outsize 40 40 -bands 3 -ot Byte -burn 200 -burn 120 -burn 40 -a_srs EPSG:32632 \
    -a_ullr 500000 5200100 500100 5200000 img.tif
gdal_translate -q -of GPKG img.tif ortho.gpkg
printf '%s' '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Hall","height":9},"geometry":{"type":"Polygon","coordinates":[[[500010,5200010],[500030,5200010],[500030,5200030],[500010,5200010]]]}}]}' >roofs.geojson
cat >roofs.vrt <<VRT
<OGRVRTDataSource>
  <OGRVRTLayer name="buildings">
    <SrcDataSource>$src/roofs.geojson</SrcDataSource>
    <SrcLayer>roofs</SrcLayer>
    <LayerSRS>EPSG:32632</LayerSRS>
  </OGRVRTLayer>
</OGRVRTDataSource>
VRT
for model in cli bil fe; do
    "$city" create "$folder/$model.sqlite" --crs EPSG:32632 >/dev/null 2>&1
done
for run in 1 2; do
    "$city" import "$folder/cli.sqlite" dem.vrt ortho.gpkg roofs.vrt >>"$folder/cli.txt" 2>&1 || true
done
"$city" import "$folder/bil.sqlite" dem.bil >"$folder/bil.txt" 2>&1 || true
