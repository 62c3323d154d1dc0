// e2e-before: E2EDIR/tools/import-table.sh OUT CITYTOOL
// e2e-check: E2EDIR/tools/compare-models.sh OUT/cli.sqlite OUT/fe.sqlite
// A user connects a table of files one by one with "Connect Database" and
// its "File" type (a shapefile, a GeoPackage with two layers, GeoJSON, an
// elevation raster, LandXML, an OBJ model with its ".pos" file, an exchange
// file), takes every class offered, selects every data source in the dock
// and refreshes: the model then holds, row by row, what plenvia-city
// imports from the same files.
include("lib/check.js");
var folder = args[0];
var src = folder + "/src/";
var win = application.mainWindow();
check("the model opens", application.openModel(folder + "/fe.sqlite"));
win.action_Window_Data_Sources.trigger();
var explorer = win.DataSourceExplorerDock.DataSourceExplorer;
var path = null, connects = 0, choices = 0;
win.DialogOpened.connect(function(dialog) {
    try {
        if (dialog.objectName == "ConnectDataSourceDlg") {
            ++connects;
            var combo = dialog.comboConnectionType;
            combo.currentIndex = combo.count - 1;
            check("the last type is File", combo.currentText == "File");
            var widget = dialog.groupBox.swConn.FileConnectionWidget;
            check("OK waits for a file", !dialog.pbOk.enabled);
            widget.openFileFrame.leFilePath.text = path;
            check("OK follows the typed file " + path, dialog.pbOk.enabled);
            dialog.pbOk.click();
        } else if (dialog.objectName == "SelectDataSourceDlg") {
            ++choices;
            dialog.accept();
        }
    } catch (e) {
        check("the dialog is played through (" + e + ")", false);
    }
    if (dialog.visible)
        dialog.done(0);
});
var files = ["roads.shp", "city.gpkg", "trees.geojson", "dem.tif", "ground.xml", "tower.obj", "pipes.pvx"];
for (var i = 0; i < files.length; ++i) {
    path = src + files[i];
    explorer.btnAddDbDataSource.click();
}
check("each file went through the connect dialog", connects == files.length);
check("each connection was offered for choosing", choices == files.length);
// The dock lists what was stored once the model's change signals arrived.
app.Sleep(1);
explorer.treeDataSources.selectAll();
explorer.REFRESH.trigger();
report();
app.Exit();
