#!/usr/bin/env bash
# Installs what is missing, builds, makes the demonstration city and starts
# Plenvia with the city open in its main window.
#
# The city is made by plenvia-city under the build folder (demo-city/):
# the demonstration data (a DEM with a hill and a river, imagery, buildings,
# roads and water), a model in EPSG:32632, the imports and the tiles.
# Arguments go to plenvia (--frames N, --screenshot FILE, --ssao QUALITY);
# with --model FILE Plenvia shows that model instead, and PLENVIA_DEMO=scene
# starts it on its built-in demonstration scene without making the city.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLENVIA_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

for arg in "$@"; do
  if [ "$arg" = "--model" ]; then
    exec "$build/bin/plenvia" "$@"
  fi
done
if [ "${PLENVIA_DEMO:-city}" = "scene" ]; then
  exec "$build/bin/plenvia" "$@"
fi

city="$build/demo-city"
tool="$build/bin/plenvia-city"
rm -rf "$city"
mkdir -p "$city"
"$tool" demo-data "$city/data"
"$tool" create "$city/city.sqlite" --crs EPSG:32632 --name "Demo City"
"$tool" import "$city/city.sqlite" "$city/data/dem.tif" "$city/data/imagery.tif" "$city/data/city.gpkg"
"$tool" generate "$city/city.sqlite"
exec "$build/bin/plenvia" --model "$city/city.sqlite" "$@"
