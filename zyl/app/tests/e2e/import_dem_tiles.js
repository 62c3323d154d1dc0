// e2e-before: E2EDIR/tools/dem-tiles.sh OUT CITYTOOL
// e2e-check: E2EDIR/tools/compare-models.sh OUT/cli.sqlite OUT/drop.sqlite && E2EDIR/tools/compare-models.sh OUT/cli.sqlite OUT/script.sqlite
// e2e-check: gdalbuildvrt -q OUT/src/both.vrt OUT/src/west.tif OUT/src/east.tif && gdalinfo OUT/src/both.vrt | grep -q 'Upper Left  (  500000.000, 5000100.000)' && gdalinfo OUT/src/both.vrt | grep -q 'Lower Right (  500200.000, 5000000.000)'
// e2e-check: for m in cli drop script; do test "$(sqlite3 OUT/$m.sqlite "SELECT (SELECT count(*) FROM DataSources) || ' ' || (SELECT group_concat(minx || ',' || maxx || ',' || miny || ',' || maxy) FROM vexa_rtree_TerrainSurfaces) || ' ' || (SELECT group_concat(minx || ',' || maxx || ',' || miny || ',' || maxy) FROM vexa_rtree_City)")" = "1 500000.0,500200.0,5000000.0,5000100.0 500000.0,500200.0,5000000.0,5000100.0" || { echo "$m"; exit 1; }; done
// e2e-check: for p in '500010 5000090' '500150 5000050' '500190 5000010'; do test "$(gdallocationinfo -valonly -geoloc OUT/cli.files/Rasters/Surfaces/*/0_0.tif $p)" = "$(gdallocationinfo -valonly -geoloc OUT/src/both.vrt $p)" || { echo "$p"; exit 1; }; done
// e2e-timeout: 120
// A user has the elevation of an area as two tiles side by side. Dropped
// together on the main window they become one mosaic (one data source, one
// terrain over both tiles); a script that connects both files at once and
// plenvia-city given both make the same model, row by row: the terrain's
// extent is the tiles' (as gdalinfo gives a VRT over both), and its
// heights are theirs (gdallocationinfo).
include("lib/check.js");
include("lib/drop.js");
var folder = args[0];
var src = folder + "/src/";
var config = new vlmr.NewModelConfig();
config.Name = "Tiles";
config.CoordSysWkt = "EPSG:32632";
check("the script's model opens as the document", app.NewDocument(config, folder + "/script.sqlite") != null);
var configs = app.GetDataProviders(".tif")[0].FilesConnect(app.ActiveModel, [src + "west.tif", src + "east.tif"]);
check("the two tiles connect as one source: " + app.LastError, configs.length == 1);
if (configs.length == 1)
    check("and import: " + app.LastError, configs[0].Import() !== undefined);
var win = application.mainWindow();
check("the model for the drop opens", application.openModel(folder + "/drop.sqlite"));
var seen = answerDropDialogs(win);
var stored = win.dropFiles([src + "west.tif", src + "east.tif"]);
check("the dropped tiles became one data source (" + stored + ")", stored == 1);
check("it came up for configuration once", seen.reviews == 1);
report();
app.Exit();
