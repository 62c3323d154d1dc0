#!/usr/bin/env bash
# Makes the received models of model_fifos.js in OUT from the demonstration
# city MODEL, each file the program reads from them, or each path their
# records name, a FIFO (which no one ever writes into):
#   model_fifos.sh OUT MODEL
#  OUT/fifos/     its tile stamp, the icon its explorer settings name for
#                 the buildings and the stored file of its buildings' data
#                 source (OUT/buildings.gpkg); the icon of its trees names a
#                 picture outside the model (OUT/outside.png);
#  OUT/tiles/     its buildings' tiles (the cache marked complete: a cache
#                 that is not is made again as a whole when the window opens
#                 the model, and its tiles are not read);
#  OUT/git/       the HEAD of its repository.
set -euo pipefail
out=$1
model=$2
tools=$(dirname "$0")/tools

bash "$tools/copy-city.sh" "$out/fifos" "$model"
f=$out/fifos/city.files
rm "$f/TileCache/complete.stamp"
mkfifo "$f/TileCache/complete.stamp"
mkfifo "$f/icon.png"
cp "$f/Thumbnail.png" "$out/outside.png"
sed -i -e "s|<IconPath>:/Icons/Common/building_32.png</IconPath>|<IconPath>$f/icon.png</IconPath>|" \
  -e "s|<IconPath>:/Icons/Common/trees_32.png</IconPath>|<IconPath>$out/outside.png</IconPath>|" \
  "$f/ModelExplorer.xml"
grep -q "<IconPath>$f/icon.png</IconPath>" "$f/ModelExplorer.xml"
mkfifo "$out/buildings.gpkg"
sqlite3 "$out/fifos/city.sqlite" \
  "UPDATE DataSources SET ConnectionString = '$out/buildings.gpkg' WHERE Name = 'buildings';"

bash "$tools/copy-city.sh" "$out/git" "$model"
rm "$out/git/city.files/git/.git/HEAD"
mkfifo "$out/git/city.files/git/.git/HEAD"

bash "$tools/copy-city.sh" "$out/tiles" "$model"
test -f "$out/tiles/city.files/TileCache/complete.stamp"
find "$out/tiles/city.files/TileCache" -name '_Buildings_*.sff' -print0 | while IFS= read -r -d '' tile; do
  rm "$tile" && mkfifo "$tile"
done
