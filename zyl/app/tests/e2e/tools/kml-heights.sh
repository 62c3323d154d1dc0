#!/usr/bin/env bash
# KML placemarks over a flat DEM (100 m), in EPSG:32632:
#   kml-heights.sh FOLDER PLENVIA-CITY
# FOLDER/src/manholes.kml: four points, named after their altitudeMode
# ("relativeToGround" at 10 m, "clampToGround" at 20 m, "absolute" at
# 130 m, and "default" at 40 m without one), imported as PipeConnectors
# into FOLDER/city.sqlite over FOLDER/src/flat.tif (800 x 600 m from
# (500000, 5200000)); the output in FOLDER/cli.txt.
set -euo pipefail
folder=$1
city=$2
src=$folder/src
tools=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$src"
cd "$src"
"$tools/flat-dem.sh" flat.tif 40 30
cat >manholes.kml <<'KML'
<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Folder><name>manholes</name>
<Placemark><name>relativeToGround</name><Point><altitudeMode>relativeToGround</altitudeMode><coordinates>9.0030,46.9570,10</coordinates></Point></Placemark>
<Placemark><name>clampToGround</name><Point><altitudeMode>clampToGround</altitudeMode><coordinates>9.0035,46.9572,20</coordinates></Point></Placemark>
<Placemark><name>absolute</name><Point><altitudeMode>absolute</altitudeMode><coordinates>9.0040,46.9574,130</coordinates></Point></Placemark>
<Placemark><name>default</name><Point><coordinates>9.0045,46.9576,40</coordinates></Point></Placemark>
</Folder></Document></kml>
KML
"$city" create "$folder/city.sqlite" --crs EPSG:32632 >/dev/null 2>&1
"$city" import "$folder/city.sqlite" flat.tif >>"$folder/cli.txt" 2>&1
"$city" import "$folder/city.sqlite" manholes.kml --class PipeConnectors >>"$folder/cli.txt" 2>&1
