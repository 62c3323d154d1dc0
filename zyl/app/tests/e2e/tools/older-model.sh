#!/usr/bin/env bash
# A model made by the program before its schema template grew the water
# areas' buffer and bank widths and the buildings' roof slope, with the
# demonstration buildings and water imported, and the files a later import
# reads:
#   older-model.sh DIR PLENVIA-CITY DEMO-DATA
# DIR/older.sqlite is the model, made by a copy of PLENVIA-CITY beside a
# template without those columns (DIR/older-program/); DIR/rows-before.txt
# holds its rows as sqlite3 reads them; DIR/src/water_widths.geojson and
# DIR/src/sloped_buildings.geojson carry the new attributes. The model's
# Facade.xml ends with a change made after its last version.
set -euo pipefail
dir=$1
tool=$2
data=$3
bin=$(dirname "$tool")
old=$dir/older-program
mkdir -p "$old" "$dir/src"
cp "$tool" "$old/plenvia-city"
cp -r "$bin/assets" "$bin/styles" "$bin/CSDictionaries" "$old/"
grep -v -E '^ *column (BufferWidth|BankWidth|RoofSlope) ' "$bin/CityModelSchema.pvschema" >"$old/CityModelSchema.pvschema"
"$old/plenvia-city" create "$dir/older.sqlite" --crs EPSG:32632 --name Older 2>>"$dir/older.log"
"$old/plenvia-city" import "$dir/older.sqlite" "$data/city.gpkg" 2>>"$dir/older.log"
for column in BufferWidth BankWidth RoofSlope; do
  test "$(sqlite3 "$dir/older.sqlite" "SELECT count(*) FROM pragma_table_info('WaterCovers') WHERE name = '$column'")" = 0
  test "$(sqlite3 "$dir/older.sqlite" "SELECT count(*) FROM pragma_table_info('Buildings') WHERE name = '$column'")" = 0
done
rows() {
  sqlite3 "$1" "SELECT 'B', FeatId, Name, RoofHeight, ExternalID FROM Buildings ORDER BY FeatId;
                SELECT 'W', FeatId, Name FROM WaterCovers ORDER BY FeatId;
                SELECT 'T', FeatId, Name FROM Transportation ORDER BY FeatId"
}
rows "$dir/older.sqlite" >"$dir/rows-before.txt"
# A change of the user's to a style catalogue that no version holds yet.
echo '<!-- the user own change -->' >>"$dir/older.files/styles/Facade.xml"
test -s "$dir/rows-before.txt"

cat >"$dir/src/water_widths.geojson" <<'JSON'
{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32632"}},"features":[
{"type":"Feature","properties":{"name":"Wide pond","bufferwidth":12.5,"bankwidth":4},"geometry":{"type":"Polygon","coordinates":[[[500100,5500100],[500160,5500100],[500160,5500140],[500100,5500140],[500100,5500100]]]}}]}
JSON
cat >"$dir/src/sloped_buildings.geojson" <<'JSON'
{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32632"}},"features":[
{"type":"Feature","properties":{"name":"Sloped house","height":9,"roofslope":35},"geometry":{"type":"Polygon","coordinates":[[[500200,5500200],[500220,5500200],[500220,5500215],[500200,5500215],[500200,5500200]]]}}]}
JSON
