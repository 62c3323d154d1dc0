// e2e-before: E2EDIR/tools/raster-cut-short.sh OUT CITYTOOL
// e2e-check: test "$(cat OUT/cli.status)" = 1 && grep -q 'cut.tif failed (.*could not be read' OUT/cli.txt && grep -q 'the model is unchanged' OUT/cli.txt
// e2e-check: cmp OUT/before.txt OUT/after.txt
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT count(*) FROM TerrainTextures')" = 0
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT count(*) FROM DataSources')" = 0
// A user imports an image that a broken download cut short: GDAL opens it
// and reads its first tiles, not the last. plenvia-city and a script's
// import both fail and say that cells of it could not be read; neither
// model gets a tile of it (not a raster with holes reported as imported),
// and the model that held an elevation grid holds it as before.
include("lib/check.js");
var folder = args[0];
check("the model opens", application.openModel(folder + "/model.sqlite"));
var raster = null, providers = app.GetDataProviders(".tif");
for (var p = 0; p < providers.length; ++p)
    if (providers[p].Name == "Raster")
        raster = providers[p];
check("a provider reads GeoTIFF images", raster != null);
if (raster != null) {
    var configs = raster.FileConnect(app.ActiveModel, folder + "/src/cut.tif");
    check("the file connects (" + app.LastError + ")", configs.length == 1);
    if (configs.length == 1) {
        var result = configs[0].Import();
        check("the import fails", result === undefined);
        check("and says why: " + app.LastError, app.LastError.indexOf("could not be read") >= 0);
    }
}
report();
app.Exit();
