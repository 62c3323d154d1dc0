// e2e-before: E2EDIR/tools/import-table.sh OUT CITYTOOL
// e2e-check: E2EDIR/tools/compare-models.sh OUT/cli.sqlite OUT/fe.sqlite
// A user adds a table of files with the Data Sources dock's "Add File",
// each through the entry of its kind (a shapefile, a GeoPackage with two
// layers and GeoJSON through "Vector Files" and "SHP", an elevation raster,
// LandXML, an OBJ model with its ".pos" file, an exchange file), chooses
// both layers of the GeoPackage, selects every data source and refreshes:
// the model then holds, row by row, what plenvia-city imports from the same
// files. A plain click on "Add File" repeats the entry chosen last.
include("lib/check.js");
var folder = args[0];
var src = folder + "/src/";
var win = application.mainWindow();
check("the model opens", application.openModel(folder + "/fe.sqlite"));
win.action_Window_Data_Sources.trigger();
var explorer = win.DataSourceExplorerDock.DataSourceExplorer;
var menu = explorer.AddFileMenu;
check("the Add File menu is there", menu != null);
check("Add File is enabled with a model open", explorer.btnAddFileDataSource.enabled);
var choose = null, asked = 0, choices = 0;
win.DialogOpened.connect(function(dialog) {
    try {
        if (dialog.objectName == "SelectFilesDialog") {
            ++asked;
            // The file dialog of Add File: the user types the file's name,
            // or cancels.
            if (choose == null) {
                dialog.reject();
            } else {
                dialog.fileNameEdit.text = choose;
                dialog.accept();
            }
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
var table = [["roads.shp", "AddFile.Tesmo_SHP"], ["city.gpkg", "AddFile.Tesmo_OGR"],
             ["trees.geojson", "AddFile.Tesmo_OGR"], ["dem.tif", "AddFile.Raster"],
             ["ground.xml", "AddFile.LandXML"], ["tower.obj", "AddFile.3D_Model"], ["pipes.pvx", "AddFile.Velmora_PVX"]];
for (var i = 0; i < table.length; ++i) {
    choose = src + table[i][0];
    var entry = menu[table[i][1]];
    check(table[i][1] + " is an entry of the menu", entry != null);
    if (entry != null)
        entry.trigger();
}
check("each entry asked for a file", asked == table.length);
check("the GeoPackage's two layers were offered for choosing once", choices == 1);
// The last entry is the button's plain click now: it asks for a file of
// its kind again (the user cancels).
var before = asked;
choose = null;
explorer.btnAddFileDataSource.click();
check("a plain click repeats the last entry", asked == before + 1);
// The dock lists what was stored once the model's change signals arrived.
app.Sleep(1);
explorer.treeDataSources.selectAll();
explorer.REFRESH.trigger();
report();
app.Exit();
