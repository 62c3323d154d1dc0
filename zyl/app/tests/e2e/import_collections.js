// e2e-before: mkdir -p OUT/src && printf '%s' '{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:32632"}},"features":[{"type":"Feature","properties":{"name":"Two"},"geometry":{"type":"GeometryCollection","geometries":[{"type":"Polygon","coordinates":[[[500000,5000000],[500010,5000000],[500010,5000010],[500000,5000010],[500000,5000000]]]},{"type":"Polygon","coordinates":[[[500020,5000000],[500030,5000000],[500030,5000010],[500020,5000010],[500020,5000000]]]}]}},{"type":"Feature","properties":{"name":"Mixed"},"geometry":{"type":"GeometryCollection","geometries":[{"type":"Polygon","coordinates":[[[500040,5000000],[500050,5000000],[500050,5000010],[500040,5000010],[500040,5000000]]]},{"type":"Point","coordinates":[500045,5000005]},{"type":"LineString","coordinates":[[500040,5000000],[500050,5000010]]}]}}]}' > OUT/src/cad.geojson && ogr2ogr -f GPKG OUT/src/cad.gpkg OUT/src/cad.geojson -nln cad -nlt GEOMETRYCOLLECTION
// e2e-check: ogrinfo -q OUT/cad.sqlite Buildings | grep -E '^  (MULTI)?POLYGON' | cut -d' ' -f3 > OUT/types.txt && test "$(tr '\n' ' ' < OUT/types.txt)" = "MULTIPOLYGON POLYGON "
// e2e-check: CITYTOOL create OUT/cli.sqlite --crs EPSG:32632 >/dev/null 2>&1 && CITYTOOL import OUT/cli.sqlite OUT/src/cad.gpkg --class Buildings 2>OUT/cli.txt && grep -qF "$(cat OUT/warning.txt)" OUT/cli.txt && test "$(sqlite3 OUT/cli.sqlite 'SELECT Name, hex(Geometry) FROM Buildings ORDER BY Name')" = "$(sqlite3 OUT/cad.sqlite 'SELECT Name, hex(Geometry) FROM Buildings ORDER BY Name')"
// e2e-before: printf '%s' '{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:32632"}},"features":[{"type":"Feature","properties":{"name":"Cross"},"geometry":{"type":"GeometryCollection","geometries":[{"type":"LineString","coordinates":[[500000,5000050],[500100,5000050]]},{"type":"LineString","coordinates":[[500050,5000000],[500050,5000100]]},{"type":"Point","coordinates":[500050,5000050]}]}}]}' > OUT/src/roads.geojson
// e2e-check: CITYTOOL create OUT/roads.sqlite --crs EPSG:32632 >/dev/null 2>&1 && CITYTOOL import OUT/roads.sqlite OUT/src/roads.geojson --class Transportation >OUT/roads.txt 2>&1 && ! grep -qi 'error' OUT/roads.txt && grep -qF '1 row of roads is a geometry collection whose lines were imported into Transportation; its 1 point was left out.' OUT/roads.txt && ogrinfo -q OUT/roads.sqlite Transportation | grep -q '^  MULTILINESTRING ((500000 5000050,500100 5000050),(500050 5000000,500050 5000100))'
// e2e-timeout: 120
// A user's script imports footprints that a CAD conversion wrote as
// geometry collections (a layer typed GEOMETRYCOLLECTION) into the
// buildings: one collection of two polygons, one of a polygon, a point and
// a line. Both become buildings from their polygons, and one warning says
// what was left of the mixed collection; plenvia-city imports the file into
// the same geometries and says the same. A collection of two lines and a
// point given to the roads becomes a road of the two lines, the point told
// as left out (no collection is stored, which neither the versions nor the
// generator could take).
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.Name = "Collections";
config.CoordSysWkt = "EPSG:32632";
check("the model opens as the document", app.NewDocument(config, out + "/cad.sqlite") != null);
var configs = app.GetDataProviders(".gpkg")[0].FileConnect(app.ActiveModel, out + "/src/cad.gpkg");
check("the file connects", configs.length == 1);
configs[0].TargetClassName = "Buildings";
var result = configs[0].Import();
check("it imports: " + app.LastError, result !== undefined);
if (result !== undefined) {
    check("two buildings are imported", result.InsertedFeatureCount == 2);
    var all = result.Warnings.join("\n");
    print(all);
    var told = "1 row of cad is a geometry collection whose areas were imported into Buildings; " +
               "its 2 points or lines were left out.";
    check("what was left of the mixed collection is told", all.indexOf(told) >= 0);
    file.WriteFile(out + "/warning.txt", told + "\n", false);
}
report();
