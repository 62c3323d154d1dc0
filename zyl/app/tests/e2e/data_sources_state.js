// e2e-then: E2ECITY
// e2e-check: test "$(sed -n 1p OUT/details.txt)" = "dem.tif: $(date -d "$(sqlite3 OUT/ds/States.sqlite "SELECT date(DateOfImport) FROM DataSources WHERE Name = 'dem.tif'")" '+%a %b %-d %Y')"
// e2e-check: test "$(sed -n 2p OUT/details.txt)" = "imagery.tif: $(date -d "$(sqlite3 OUT/ds/States.sqlite "SELECT date(DateOfImport) FROM DataSources WHERE Name = 'imagery.tif'")" '+%a %b %-d %Y')"
// e2e-check: test "$(sqlite3 OUT/ds/States.sqlite 'SELECT count(*) FROM DataSources WHERE DateOfImport IS NULL')" = 0 && test "$(sqlite3 OUT/ds/States.sqlite 'SELECT count(*) FROM DataSources')" = 5
// e2e-check: test "$(convert OUT/not-imported.png -format '%[fx:maxima-minima<0.01 || standard_deviation<0.01]' info:)" = 1
// e2e-check: test "$(convert OUT/imported.png -format '%[fx:standard_deviation>0.03]' info:)" = 1
// A user imports one file after another in one session, each dropped on
// the window and imported at once from its configuration ("Close &&
// Refresh"): after every import the Data Sources dock says what the model
// holds. The data sources just imported are selected, and the details name
// their date of import; shown "Not Imported", the dock lists none of the
// five, shown "Imported", all of them.
include("lib/check.js");
var out = args[0];
var demo = args[1];
var data = file.FolderName(demo) + "/data";
var win = application.mainWindow();
var template = app.OpenModel(demo);
var config = new vlmr.NewModelConfig();
config.Name = "States";
config.CoordSysWkt = template.CoordSysWkt;
config.Extent = template.Extent;
check("the model is made", app.NewDocument(config, out + "/ds") != null);
win.action_Window_Data_Sources.trigger();
app.Sleep(0.3);
var explorer = win.DataSourceExplorerDock.DataSourceExplorer;
win.DialogOpened.connect(function(dialog) {
    if (dialog.objectName == "SelectDataSourceDlg")
        dialog.accept();
    else if (dialog.objectName == "DataSourceConfigurationDlg")
        dialog.btnOkRefresh.click();
    if (dialog.visible)
        dialog.done(0);
});
var details = [];
function importFile(name, sources) {
    check(name + " becomes " + sources + " data source(s)", win.dropFiles([data + "/" + name]) == sources);
    // The dock merges the changes after its short delay.
    app.Sleep(1.5);
}
importFile("dem.tif", 1);
details.push(explorer.findChild("editName").text + ": " + explorer.findChild("editDateLoaded").text);
importFile("imagery.tif", 1);
details.push(explorer.findChild("editName").text + ": " + explorer.findChild("editDateLoaded").text);
importFile("city.gpkg", 3);
file.WriteFile(out + "/details.txt", details.join("\n") + "\n");

var tree = explorer.treeDataSources;
var rows = tree.findChild("qt_scrollarea_viewport");
explorer.comboShowStatus.currentIndex = 4;
app.Sleep(0.3);
check("the list is pictured", win.saveWidgetPicture(rows, out + "/not-imported.png"));
explorer.comboShowStatus.currentIndex = 3;
app.Sleep(0.3);
check("the list is pictured", win.saveWidgetPicture(rows, out + "/imported.png"));
report();
app.Exit();
