// e2e-before: E2EDIR/tools/zip-sources.sh OUT CITYTOOL
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT count(*) FROM Transportation')" = 4
// e2e-check: sqlite3 OUT/model.sqlite 'SELECT ConnectionString FROM DataSources' | grep -qx 'DefaultFileLocation="OUT/src/roads.shp.zip";'
// e2e-check: sqlite3 OUT/model.sqlite 'SELECT ConnectionString FROM DataSources' | grep -qx 'OUT/src/city.zip'
// A user's script imports the zips a portal hands out: a zipped shapefile
// through the shapefile provider, a zip with a GeoPackage through the vector
// files' provider, and one dropped on the window. Each is read inside its zip, and the model keeps the
// zip's own path as the source. A zip with nothing to import is refused
// with app.LastError saying so.
include("lib/check.js");
var folder = args[0];
var src = folder + "/src/";
check("the model opens", application.openModel(folder + "/model.sqlite"));
var model = app.ActiveModel;
var files = [["roads.shp.zip", ".shp"], ["city.zip", ".gpkg"]];
for (var i = 0; i < files.length; ++i) {
    var provider = app.GetDataProviders(files[i][1])[0];
    var configs = provider.FileConnect(model, src + files[i][0]);
    check(files[i][0] + " gives a configuration (" + app.LastError + ")", configs.length == 1);
    if (configs.length == 0)
        continue;
    configs[0].TargetClassName = "Transportation";
    var result = configs[0].Import();
    check("the import of " + files[i][0] + " works: " + app.LastError,
          result !== undefined && result.InsertedFeatureCount == 2);
}
var none = app.GetDataProviders(".gpkg")[0].FileConnect(model, src + "text.zip");
check("a zip with nothing to import gives nothing", none.length == 0);
check("and says why: " + app.LastError,
      app.LastError.indexOf("cannot import " + src + "text.zip: it holds README.txt: no shapefile, GeoPackage or other vector file") >= 0);
// Dropped on the window, a zipped shapefile becomes a data source (its
// configuration offered for review: the user looks and cancels), and a zip
// with nothing to import is refused.
var win = application.mainWindow();
win.DialogOpened.connect(function(dialog) {
    if (dialog.visible)
        dialog.done(0);
});
check("a dropped zipped shapefile becomes a data source", win.dropFiles([src + "dropped.shp.zip"]) == 1);
check("a dropped zip with nothing to import is refused", win.dropFiles([src + "text.zip"]) == -1);
report();
app.Exit();
