// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-before: echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Tower","height":150.0},"geometry":{"type":"Polygon","coordinates":[[[500470,5500470],[500530,5500470],[500530,5500530],[500470,5500530],[500470,5500470]]]}}]}' >OUT/tower.geojson
// e2e-before: ogr2ogr -f GPKG -a_srs EPSG:32632 -nln buildings OUT/tower.gpkg OUT/tower.geojson
// e2e-before: bash E2EDIR/tools/watch-tile-lock.sh CITYTOOL OUT/city OUT >OUT/watch.log 2>&1 &
// e2e-then: OUT/city/city.sqlite
// e2e-timeout: 240
// e2e-check: grep -q "Made the model's tiles again where the import changed it" OUT/import.log
// e2e-check: test -f OUT/city/city.files/TileCache/complete.stamp
// e2e-check: test "$(XVFB $(dirname PROGRAM)/plenvia-city pick OUT/city/city.sqlite 320 220 --size 640x480)" = "Buildings 277"
// A user deletes a building in the window, takes the delete back and does
// it again, while "plenvia-city import" adds a tower to the same model.
// Whenever the window's tiles are being made again (the cache without its
// stamp), the window holds the lock programs share on the cache: the
// import, started the first time the stamp is away, waits for the window's
// tiles instead of taking the cache for incomplete, and makes its own tiles
// again; the cache ends complete, with the tower drawn (the pick of the
// checks finds it in the middle of the default view).
include("lib/check.js");
var out = args[0];
var model = args[1];
var stamp = model.replace(/\.sqlite$/, ".files/TileCache/complete.stamp");
var win = application.mainWindow();
function tilesMade() {
    app.Sleep(0.2);
    for (var w = 0; w < 600 && !file.FileExists(stamp); ++w)
        app.Sleep(0.1);
    return file.FileExists(stamp);
}
function waitFor(path) {
    for (var w = 0; w < 600 && !file.FileExists(path); ++w)
        app.Sleep(0.1);
    return file.FileExists(path);
}
check("the model opens", application.openModel(model));
check("the window finds its tiles complete", tilesMade());
file.WriteFile(out + "/watch.start", "start\n", false);
var classId = app.ActiveModelDb.TableIndex("Buildings");
app.ActiveDocument().ActiveSelectionSet.CombineFeature(0, classId, 1);
win.action_Edit_Delete.trigger();
check("the tiles are made again after the delete", tilesMade());
win["Command.Edit.Undo"].trigger();
check("the tiles are made again after the undo", tilesMade());
win["Command.Edit.Redo"].trigger();
check("the tiles are made again after the redo", tilesMade());
check("the import beside the window ends", waitFor(out + "/import.status"));
check("the import succeeds", file.ReadFile(out + "/import.status") == "0\n");
check("the tiles are complete after the import", tilesMade());
file.WriteFile(out + "/watch.stop", "stop\n", false);
check("the look at the cache ends", waitFor(out + "/watch.txt"));
var seen = file.ReadFile(out + "/watch.txt");
var counts = /held (\d+) free (\d+)/.exec(seen);
check("the cache was seen without its stamp (" + seen + ")", counts != null && +counts[1] + +counts[2] > 0);
check("the cache was never without its stamp while the lock was free (" + seen + ")",
      counts != null && +counts[2] == 0);
check("the model closes", app.CloseAllDocuments());
report();
app.Exit();
