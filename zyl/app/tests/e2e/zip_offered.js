// e2e-before: E2EDIR/tools/zip-sources.sh OUT CITYTOOL
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT count(*) FROM Transportation')" = 4
// e2e-check: test "$(sqlite3 OUT/model.sqlite 'SELECT count(*) FROM DataSources')" = 3
// e2e-check: sqlite3 OUT/model.sqlite 'SELECT ConnectionString FROM DataSources' | grep -q 'OUT/src/dropped.shp.zip'
// Zips are offered wherever a user looks for the providers of a file
// before having one: a script asks for the providers of ".zip" and
// imports a zipped GeoPackage and a zipped shapefile through the first
// one, and the window's Add File dialog lists "*.zip" in the filters of the
// shapefile and vector file entries, where the user picks a zipped
// shapefile.
include("lib/check.js");
var folder = args[0];
var src = folder + "/src/";
check("the model opens", application.openModel(folder + "/model.sqlite"));
var model = app.ActiveModel;
var providers = app.GetDataProviders(".zip");
check("zip files have providers (" + providers.length + ")", providers.length == 3);
if (providers.length > 0) {
    check("the vector files' provider comes first: " + providers[0].Name, providers[0].Name == "Tesmo.OGR");
    for (var p = 0; p < providers.length; ++p)
        check(providers[p].Name + " lists .zip: " + providers[p].Extensions,
              providers[p].Extensions.indexOf(".zip") >= 0);
    var files = ["city.zip", "roads.shp.zip"];
    for (var i = 0; i < files.length; ++i) {
        var configs = providers[0].FileConnect(model, src + files[i]);
        check(files[i] + " gives a configuration (" + app.LastError + ")", configs.length == 1);
        if (configs.length == 0)
            continue;
        configs[0].TargetClassName = "Transportation";
        var result = configs[0].Import();
        check("the import of " + files[i] + " works: " + app.LastError,
              result !== undefined && result.InsertedFeatureCount == 2);
    }
}
check("an extension without its dot has no providers", app.GetDataProviders("zip").length == 0);

var win = application.mainWindow();
win.action_Window_Data_Sources.trigger();
var menu = win.DataSourceExplorerDock.DataSourceExplorer.AddFileMenu;
var choose = null, filters = [];
win.DialogOpened.connect(function(dialog) {
    try {
        if (dialog.objectName == "SelectFilesDialog") {
            var combo = dialog.fileTypeCombo;
            var shown = [];
            for (var f = 0; f < combo.count; ++f) {
                combo.currentIndex = f;
                shown.push(combo.currentText);
            }
            filters.push(shown);
            if (choose == null) {
                dialog.reject();
            } else {
                dialog.fileNameEdit.text = choose;
                dialog.accept();
            }
        }
    } catch (e) {
        check("the dialog is played through (" + e + ")", false);
    }
    if (dialog.visible)
        dialog.done(0);
});
choose = src + "dropped.shp.zip";
menu["AddFile.Tesmo_SHP"].trigger();
choose = null;
menu["AddFile.Tesmo_OGR"].trigger();
check("both entries asked for files", filters.length == 2);
if (filters.length == 2) {
    check("the shapefile entry offers zips: " + filters[0][0], filters[0][0] == "SHP Files (*.shp *.zip)");
    check("the vector files entry offers zips", filters[1][0].indexOf(" *.zip") > 0);
}
report();
app.Exit();
