// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-before: echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Tower","height":150.0},"geometry":{"type":"Polygon","coordinates":[[[500470,5500470],[500530,5500470],[500530,5500530],[500470,5500530],[500470,5500470]]]}}]}' >OUT/tower.geojson
// e2e-before: ogr2ogr -f GPKG -a_srs EPSG:32632 -nln buildings OUT/tower.gpkg OUT/tower.geojson
// e2e-before: CITYTOOL import OUT/city/city.sqlite OUT/tower.gpkg >OUT/import.log 2>&1
// e2e-then: OUT/city/city.sqlite
// e2e-check: grep -q "Made the model's tiles again where the import changed it" OUT/import.log
// e2e-check: test "$(XVFB $(dirname PROGRAM)/plenvia-city pick OUT/city/city.sqlite 320 220 --size 640x480)" = "Buildings 277"
// e2e-check: env HOME=OUT/../home XDG_CONFIG_HOME=OUT/../config XDG_DATA_HOME=OUT/../data XVFB PROGRAM --model OUT/city/city.sqlite --frames 2
// A user whose model's tiles were made imports one more building, a tower
// in the middle of the demonstration city, with "plenvia-city import", and
// opens the model in the window: the import made the tiles of its region
// again, so the window shows the tower with the tiles it finds complete,
// and so do the viewer and the pick of "plenvia-city" (which the checks
// run: the 277th building stands in the middle of the default view, which
// looks at the ground there).
include("lib/check.js");
var model = args[1];
var stamp = model.replace(/\.sqlite$/, ".files/TileCache/complete.stamp");
check("the import left the tiles complete", file.FileExists(stamp));
check("the model opens", application.openModel(model));
app.Sleep(2);
check("the window finds the tiles complete", file.FileExists(stamp));
var buildings = app.ActiveModelDb.Table("Buildings");
var count = 0;
buildings.StartQuery();
while (buildings.Next() != null)
    ++count;
buildings.EndQuery();
check("the window's model holds the tower (277 buildings, not " + count + ")", count == 277);
report();
app.Exit();
