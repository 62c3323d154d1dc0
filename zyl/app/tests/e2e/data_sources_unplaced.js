// e2e-before: mkdir -p OUT/m && CITYTOOL create OUT/m/m.sqlite --crs EPSG:32632 >/dev/null
// e2e-check: test "$(sqlite3 OUT/m/m.sqlite "SELECT count(*) FROM DataSources")" = 2 && test "$(sqlite3 OUT/m/m.sqlite "SELECT count(*) FROM Buildings")" = 0
// A user adds a 3D model that has no ".pos" file beside it from the Data
// Sources dock, then a GeoPackage of buildings. The dock says what the
// model still needs before Refresh can import it (its place), and the
// disabled Refresh says the same; the buildings, which need nothing, can be
// refreshed at once.
include("lib/check.js");
var out = args[0];
var obj = out + "/tower.obj";
var lines = ["v 0 0 0", "v 6 0 0", "v 6 6 0", "v 0 6 0", "v 0 0 20", "v 6 0 20", "v 6 6 20", "v 0 6 20",
             "f 1 2 3 4", "f 5 8 7 6", "f 1 5 6 2", "f 2 6 7 3", "f 3 7 8 4", "f 4 8 5 1"];
file.WriteFile(obj, lines.join("\n") + "\n");
var gpkg = out + "/roofs.geojson";
file.WriteFile(gpkg, JSON.stringify({ type: "FeatureCollection", name: "Buildings",
    crs: { type: "name", properties: { name: "urn:ogc:def:crs:EPSG::32632" } },
    features: [{ type: "Feature", properties: { height: 9 }, geometry: { type: "Polygon",
        coordinates: [[[500000, 5500000], [500020, 5500000], [500020, 5500020], [500000, 5500000]]] } }] }));
var win = application.mainWindow();
var choose = null;
win.DialogOpened.connect(function(dialog) {
    if (dialog.objectName == "SelectFilesDialog") {
        dialog.fileNameEdit.text = choose;
        dialog.accept();
    }
    if (dialog.visible)
        dialog.done(0);
});
check("the model opens", application.openModel(out + "/m/m.sqlite"));
win.action_Window_Data_Sources.trigger();
var explorer = win.DataSourceExplorerDock.DataSourceExplorer;

choose = obj;
explorer.AddFileMenu["AddFile.3D_Model"].trigger();
var note = explorer.labelAddedNote.text;
print("note: " + note);
print("refresh: " + explorer.REFRESH.enabled + " / " + explorer.REFRESH.toolTip);
check("the note does not promise that Refresh imports the unplaced model", note.indexOf("Configure it first") >= 0);
check("the note says what the model needs", note.indexOf("give its place") >= 0);
check("Refresh is disabled for it", !explorer.REFRESH.enabled);
check("the disabled Refresh says why", explorer.REFRESH.toolTip.indexOf("give its place") >= 0);

choose = gpkg;
explorer.AddFileMenu["AddFile.Tesmo_OGR"].trigger();
note = explorer.labelAddedNote.text;
print("note: " + note);
check("a source that needs nothing is offered for Refresh", note == "1 data source added, not imported yet: Refresh imports it.");
check("Refresh is enabled for it", explorer.REFRESH.enabled && explorer.REFRESH.toolTip == "Refresh data source");
report();
app.Exit();
