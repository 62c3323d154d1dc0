// e2e-before: mkdir -p OUT/src && printf '%s' '{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:32632"}},"features":[{"type":"Feature","properties":{"height":"tall","name":"Tall"},"geometry":{"type":"Polygon","coordinates":[[[500000,5000000],[500010,5000000],[500010,5000010],[500000,5000000]]]}},{"type":"Feature","properties":{"height":"12.5","name":"Low"},"geometry":{"type":"Polygon","coordinates":[[[500020,5000000],[500030,5000000],[500030,5000010],[500020,5000000]]]}},{"type":"Feature","properties":{"height":"7"},"geometry":null},{"type":"Feature","properties":{"height":"8"},"geometry":null},{"type":"Feature","properties":{"height":"9"},"geometry":{"type":"Point","coordinates":[500000,5000000]}}]}' > OUT/src/mixed.geojson && printf '%s' '{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"EPSG:32632"}},"features":[{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[500000,5000000]}}]}' > OUT/src/points.geojson
// e2e-check: CITYTOOL create OUT/cli.sqlite --crs EPSG:32632 >/dev/null 2>&1 && CITYTOOL import OUT/cli.sqlite OUT/src/mixed.geojson --class Buildings 2>OUT/cli.txt && test "$(wc -l < OUT/warnings.txt)" = 3 && while IFS= read -r w; do grep -qF "$w" OUT/cli.txt || { echo "plenvia-city did not say: $w"; exit 1; }; done < OUT/warnings.txt
// e2e-check: test "$(sqlite3 OUT/left.sqlite "SELECT Name || '=' || ifnull(RoofHeight, '') FROM Buildings ORDER BY Name")" = "$(sqlite3 OUT/cli.sqlite "SELECT Name || '=' || ifnull(RoofHeight, '') FROM Buildings ORDER BY Name")"
// e2e-check: test "$(sqlite3 OUT/left.sqlite "SELECT Name || '=' || ifnull(RoofHeight, '') FROM Buildings ORDER BY Name" | tr '\n' ' ')" = "Low=12.5 Tall= "
// e2e-timeout: 120
// A user's script imports a GeoJSON file of five rows into the buildings,
// a class it names after connecting the file (whose name fits no class):
// an area with a name and a height, one whose height is no number, two rows
// without geometry and a point. The two buildings are imported with their
// names and heights mapped as plenvia-city's --class maps them, and the
// result's warnings say what became of the rest, each once: the same
// warnings plenvia-city prints for the file.
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.Name = "LeftOut";
config.CoordSysWkt = "EPSG:32632";
check("the model opens as the document", app.NewDocument(config, out + "/left.sqlite") != null);
var configs = app.GetDataProviders(".geojson")[0].FileConnect(app.ActiveModel, out + "/src/mixed.geojson");
check("the file connects", configs.length == 1);
configs[0].TargetClassName = "Buildings";
var result = configs[0].Import();
check("it imports: " + app.LastError, result !== undefined);
if (result !== undefined) {
    check("two buildings are imported", result.InsertedFeatureCount == 2);
    var all = result.Warnings.join("\n");
    print(all);
    check("three warnings", result.Warnings.length == 3);
    check("the height that is no number is told", all.indexOf("The value 'tall' of height does not fit RoofHeight") >= 0);
    check("the rows without geometry are told",
          all.indexOf("2 rows of mixed have no geometry (null or empty) and were left out.") >= 0);
    check("the point is told in the singular",
          all.indexOf("1 row of mixed is a point or a line, and Buildings takes areas only; it was left out.") >= 0);
    file.WriteFile(out + "/warnings.txt", all + "\n", false);
}
// A file of points only: nothing of it goes into the buildings, and the
// import fails saying so.
var points = app.GetDataProviders(".geojson")[0].FileConnect(app.ActiveModel, out + "/src/points.geojson");
check("the file of points connects", points.length == 1);
points[0].TargetClassName = "Buildings";
check("an import of nothing but points into the buildings fails", points[0].Import() === undefined);
check("and says why: " + app.LastError,
      app.LastError.indexOf("Nothing of points was imported into Buildings: its one row was left out " +
                            "(1 point or line, which Buildings does not take)") >= 0);
report();
