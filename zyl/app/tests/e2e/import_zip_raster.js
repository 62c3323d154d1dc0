// e2e-before: E2EDIR/tools/zip-rasters.sh OUT CITYTOOL
// e2e-check: test "$(grep -c ' inserted ' OUT/cli-import.txt)" = 3 && test "$(grep -c '1 compared, 0 changed' OUT/cli-import.txt)" = 3
// e2e-check: for t in OUT/cli.files/Rasters/Surfaces/*/0_0.tif; do gdalinfo -mm $t | grep -q 'Min/Max=100.000,104.000' || exit 1; done
// e2e-check: gdalinfo -mm OUT/model.files/Rasters/Surfaces/*/0_0.tif | grep -q 'Min/Max=100.000,104.000'
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT count(*) FROM TerrainSurfaces')" = 1
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT count(*) FROM TerrainTextures')" = 1
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT minx, maxx, miny, maxy FROM vexa_rtree_TerrainTextures')" = "$(sqlite3 OUT/cli.sqlite 'SELECT minx, maxx, miny, maxy FROM vexa_rtree_TerrainTextures')"
// e2e-check: sqlite3 OUT/model.sqlite 'SELECT ConnectionString FROM DataSources' | grep -qx 'OUT/src/dem.zip'
// e2e-check: sqlite3 OUT/model.sqlite 'SELECT ConnectionString FROM DataSources' | grep -qx 'OUT/src/ortho.zip'
// A user imports the zips of rasters a portal hands out: an elevation
// GeoTIFF and an ESRI grid (plenvia-city, before the run, from a folder
// that does not hold the grid's name) and the GeoTIFF (a script, through the provider
// GetDataProviders(".zip") lists for rasters) and an image with its world
// file (the window's Add File, through the raster entry). Each is read
// inside its zip as the raster it holds, the model keeping the zip's path.
// A provider that does not read what a zip holds, a zip inside a zip and a
// zip of documents give nothing and say why.
include("lib/check.js");
var folder = args[0];
var src = folder + "/src/";
check("the model opens", application.openModel(folder + "/model.sqlite"));
var model = app.ActiveModel;
var providers = app.GetDataProviders(".zip"), raster = null, names = [];
for (var p = 0; p < providers.length; ++p) {
    names.push(providers[p].Name);
    if (providers[p].Name == "Raster")
        raster = providers[p];
}
check("the raster provider reads zips: " + names.join(", "), raster != null);
if (raster != null) {
    var configs = raster.FileConnect(model, src + "dem.zip");
    check("dem.zip gives a configuration (" + app.LastError + ")", configs.length == 1);
    if (configs.length == 1) {
        check("an elevation grid goes into the terrain: " + configs[0].TargetClassName,
              configs[0].TargetClassName == "TerrainSurfaces");
        var result = configs[0].Import();
        check("the import of dem.zip works: " + app.LastError, result !== undefined && result.InsertedFeatureCount == 1);
    }
}
// The first provider of ".zip" reads vector files: it says which one reads
// the raster.
var vector = providers[0];
check("the vector files' provider gives nothing for a zipped raster",
      vector.FileConnect(model, src + "dem.zip").length == 0);
check("and names the one that reads it: " + app.LastError,
      app.LastError.indexOf("cannot import " + src + "dem.zip through Vector Files (" + vector.Name +
                            "): it holds the raster dem.tif, which Raster reads") >= 0);
// Zips with nothing to import say what they hold.
var told = [["nested.zip", "it holds no source but the zip data/dem.zip, and a zip inside a zip is not read: " +
                           "unzip it and import data/dem.zip"],
            ["docs.zip", "it holds README.txt, preview.png: no shapefile, GeoPackage or other vector file, " +
                         "and no raster with a place on the earth"]];
for (var t = 0; t < told.length; ++t) {
    var none = (raster || vector).FileConnect(model, src + told[t][0]);
    check(told[t][0] + " gives nothing", none.length == 0);
    check(told[t][0] + " says what it holds: " + app.LastError,
          app.LastError.indexOf("cannot import " + src + told[t][0] + ": " + told[t][1]) >= 0);
}

// The window: Add File's raster entry offers zips; the user picks one and
// refreshes the data sources, which imports it.
var win = application.mainWindow();
win.action_Window_Data_Sources.trigger();
var explorer = win.DataSourceExplorerDock.DataSourceExplorer;
var filters = [];
win.DialogOpened.connect(function(dialog) {
    try {
        if (dialog.objectName == "SelectFilesDialog") {
            filters.push(dialog.fileTypeCombo.currentText);
            dialog.fileNameEdit.text = src + "ortho.zip";
            dialog.accept();
        }
    } catch (e) {
        check("the dialog is played through (" + e + ")", false);
    }
    if (dialog.visible)
        dialog.done(0);
});
var entry = explorer.AddFileMenu["AddFile.Raster"];
check("Add File has a raster entry", entry != null);
if (entry != null)
    entry.trigger();
check("the raster entry offers zips: " + filters[0], filters.length == 1 && filters[0].indexOf(" *.zip") > 0);
app.Sleep(1);
explorer.treeDataSources.selectAll();
explorer.REFRESH.trigger();
app.Sleep(1);
report();
app.Exit();
