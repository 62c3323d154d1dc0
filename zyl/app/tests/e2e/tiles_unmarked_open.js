// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-before: echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Tower","height":150.0},"geometry":{"type":"Polygon","coordinates":[[[500470,5500470],[500530,5500470],[500530,5500530],[500470,5500530],[500470,5500470]]]}}]}' >OUT/tower.geojson
// e2e-before: ogr2ogr -f GPKG -a_srs EPSG:32632 -nln buildings OUT/tower.gpkg OUT/tower.geojson
// e2e-before: bash E2EDIR/tools/killed-import.sh CITYTOOL OUT/city/city.sqlite OUT/tower.gpkg Buildings OUT
// e2e-before: test ! -e OUT/city/city.files/TileCache/complete.stamp
// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/fresh OUT/city/city.sqlite && sqlite3 OUT/city/city.sqlite ".backup OUT/fresh/city.sqlite" && rm -rf OUT/fresh/city.files/TileCache
// e2e-then: OUT/city/city.sqlite
// e2e-timeout: 240
// e2e-check: test -f OUT/city/city.files/TileCache/complete.stamp
// e2e-check: test "$(XVFB $(dirname PROGRAM)/plenvia-city pick OUT/city/city.sqlite 320 220 --size 640x480)" = "Buildings 277"
// e2e-check: diff -r OUT/fresh/city.files/TileCache OUT/city/city.files/TileCache
// "plenvia-city import" adds a tower in the middle of the demonstration
// city and is killed after it stored the tower, before its tiles were made
// again: the tiles do not show the tower, and the cache is not marked
// complete. The user opens the model in the window: nothing says which
// tiles are out of date, so the window makes all of them again (under the
// lock programs share on the cache) before it marks the cache complete.
// The checks look from outside: the cache is marked complete, the tower is
// picked in the middle of the default view ("plenvia-city pick"), and every
// tile is the tile the window makes from nothing for a copy of the model
// without its tiles (taken with sqlite3's backup: the killed import's rows
// are still in the database's log). The window's tiles are not those of
// "plenvia-city generate": it draws the ground's impostors with its own
// device.
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var model = args[1];
var stamp = model.replace(/\.sqlite$/, ".files/TileCache/complete.stamp");
check("the killed import left the cache unmarked", !file.FileExists(stamp));
check("the model opens", application.openModel(model));
check("the window makes the tiles and marks the cache complete", tilesMade(model));
check("the model closes", app.CloseAllDocuments());
var fresh = out + "/fresh/city.sqlite";
check("the copy without tiles opens", application.openModel(fresh));
check("the window makes the copy's tiles", tilesMade(fresh));
check("the copy closes", app.CloseAllDocuments());
report();
app.Exit();
