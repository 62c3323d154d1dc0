// e2e-before: mkdir -p OUT/src && printf 'WKT,name\n"POLYGON ((500100 5200100,500120 5200100,500120 5200120,500100 5200100))",Pond\n' >OUT/src/water.csv
// e2e-before: ogr2ogr -f GPKG OUT/src/survey.gpkg OUT/src/water.csv -nln water -nlt POLYGON
// e2e-before: ogr2ogr -update -a_srs EPSG:32632 -nln buildings -nlt POLYGON OUT/src/survey.gpkg OUT/src/water.csv
// e2e-before: sqlite3 OUT/src/survey.gpkg "SELECT srs_id FROM gpkg_contents WHERE table_name = 'water'" | grep -qx 0
// e2e-before: CITYTOOL create OUT/cli.sqlite --crs EPSG:32632 >/dev/null 2>&1 && CITYTOOL create OUT/model.sqlite --crs EPSG:32632 >/dev/null 2>&1
// e2e-before: CITYTOOL import OUT/cli.sqlite OUT/src/survey.gpkg >OUT/cli.txt 2>&1; echo $? >OUT/cli.status
// e2e-check: test "$(cat OUT/cli.status)" = 1 && grep -q 'survey.gpkg (water) has no coordinate system: give it one' OUT/cli.txt
// e2e-check: grep -q 'survey.gpkg (buildings) into Buildings: 1 inserted' OUT/cli.txt
// e2e-check: test "$(sqlite3 OUT/cli.sqlite "SELECT (SELECT count(*) FROM WaterCovers) || ' ' || (SELECT count(*) FROM Buildings) || ' ' || (SELECT group_concat(Name) FROM DataSources)")" = "0 1 buildings"
// e2e-check: test "$(sqlite3 OUT/model.sqlite "SELECT (SELECT count(*) FROM WaterCovers) || ' ' || (SELECT count(*) FROM DataSources)")" = "0 0"
// A user imports a GeoPackage that ogr2ogr wrote from a CSV file without a
// coordinate system: GeoPackage marks such a layer with its "Undefined
// geographic SRS", and GDAL reads that system for it. Its UTM coordinates
// are no degrees: plenvia-city and a script's import refuse the layer and
// say that it has no coordinate system (not "0 inserted" with every row
// left out as outside the earth, or rows placed as degrees), while the
// layer beside it with its system is imported.
include("lib/check.js");
var folder = args[0];
check("the model opens", application.openModel(folder + "/model.sqlite"));
var configs = app.GetDataProviders(".gpkg")[0].FileConnect(app.ActiveModel, folder + "/src/survey.gpkg");
var water = null;
for (var c = 0; c < configs.length; ++c)
    if (configs[c].Name == "water")
        water = configs[c];
check("the layer connects (" + app.LastError + ")", water != null);
if (water != null) {
    check("its source system is none: '" + water.SourceCoordSys + "'", water.SourceCoordSys == "");
    var result = water.Import();
    check("its import fails", result === undefined);
    check("and says why: " + app.LastError, app.LastError.indexOf("has no coordinate system") >= 0);
}
report();
app.Exit();
