// e2e-before: E2EDIR/tools/copy-city.sh OUT/a E2ECITY && E2EDIR/tools/copy-city.sh OUT/b E2ECITY
// e2e-before: sqlite3 OUT/a/city.sqlite 'SELECT count(*) FROM Buildings' >OUT/before.txt
// e2e-check: test ! -e OUT/a/city.sqlite-wal && test ! -e OUT/a/city.sqlite-shm && test ! -e OUT/b/city.sqlite-wal
// e2e-check: cp OUT/a/city.sqlite OUT/alone.sqlite && test "$(sqlite3 OUT/alone.sqlite 'SELECT count(*) FROM Buildings')" = $(( $(cat OUT/before.txt) + 3 - 2 ))
// e2e-check: test "$(sqlite3 OUT/alone.sqlite 'SELECT count(*) FROM Buildings WHERE FeatId IN (1, 2)')" = 0
// A user adds three buildings to a model with the Data Sources dock's Add
// File and Refresh and opens another model with File > Open; opens the
// first again, which a script closes; opens it once more, deletes two
// buildings with Edit > Delete and leaves with File > Exit. No close leaves
// a write-ahead log beside the model, and a copy of the model file alone
// holds all the work.
include("lib/check.js");
var out = args[0];
var a = out + "/a/city.sqlite", b = out + "/b/city.sqlite";
var source = out + "/Buildings.geojson";
var features = [];
for (var i = 0; i < 3; ++i) {
    var x = 500100 + 40 * i, y = 5500100;
    features.push({ type: "Feature", properties: { id: "n" + i, height: 9 },
                    geometry: { type: "Polygon",
                                coordinates: [[[x, y], [x + 20, y], [x + 20, y + 20], [x, y + 20], [x, y]]] } });
}
file.WriteFile(source, JSON.stringify({ type: "FeatureCollection", name: "Buildings",
                                        crs: { type: "name", properties: { name: "urn:ogc:def:crs:EPSG::32632" } },
                                        features: features }));
var win = application.mainWindow();
var choose = null;
win.DialogOpened.connect(function(dialog) {
    try {
        if (dialog.objectName == "SelectFilesDialog" || dialog.windowTitle == "Open Model") {
            dialog.fileNameEdit.text = choose;
            dialog.accept();
            if (dialog.visible)
                dialog.done(0);
        }
    } catch (e) {
        check("the dialog is played through (" + e + ")", false);
    }
});
function deleteBuilding(id) {
    var doc = app.ActiveDocument();
    doc.ActiveSelectionSet.CombineFeature(0, app.ActiveModel.Db.GetClassID("Buildings"), id);
    win.action_Edit_Delete.trigger();
}

check("the model opens", application.openModel(a));
win.action_Window_Data_Sources.trigger();
var explorer = win.DataSourceExplorerDock.DataSourceExplorer;
choose = source;
explorer.AddFileMenu["AddFile.Tesmo_OGR"].trigger();
// Add File selects the data source it stored; Refresh imports it.
explorer.REFRESH.trigger();
check("the model's log is beside it while it is open", file.FileExists(a + "-wal"));

choose = b;
win.action_City_Open.trigger();
check("File > Open of another model", app.DocumentCount() == 1 && app.ActiveDocument().Uri == b);
check("no log is left beside the model File > Open closed", !file.FileExists(a + "-wal"));

choose = a;
win.action_City_Open.trigger();
check("File > Open opens it again", app.DocumentCount() == 1 && app.ActiveDocument().Uri == a);
app.CloseDocument(app.ActiveDocument());
check("a script closed the model", app.DocumentCount() == 0);
check("no log is left beside the model a script closed", !file.FileExists(a + "-wal"));

// Two buildings deleted with Edit > Delete, then File > Exit (the checks at
// the top look at the files once the program is gone).
win.action_City_Open.trigger();
check("File > Open opens it once more", app.DocumentCount() == 1 && app.ActiveDocument().Uri == a);
deleteBuilding(1);
deleteBuilding(2);
report();
win.action_Exit.trigger();
