// e2e-before: echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Tower","height":150.0},"geometry":{"type":"Polygon","coordinates":[[[500470,5500470],[500530,5500470],[500530,5500530],[500470,5500530],[500470,5500470]]]}},{"type":"Feature","properties":{"name":"Hall","height":20.0},"geometry":{"type":"Polygon","coordinates":[[[500600,5500470],[500660,5500470],[500660,5500530],[500600,5500530],[500600,5500470]]]}}]}' >OUT/two.geojson
// e2e-before: ogr2ogr -f GPKG -a_srs EPSG:32632 -nln buildings OUT/two.gpkg OUT/two.geojson
// e2e-status: 7
// e2e-check: test "$(sqlite3 OUT/made/city.sqlite 'SELECT count(*) FROM Buildings')" = 2
// e2e-check: test ! -e OUT/made/city.sqlite-wal && test ! -e OUT/made/city.sqlite-shm && test -s OUT/made/city.files/Thumbnail.png
// e2e-check: find OUT/made/city.files/TileCache -name '*.sff' | grep -q . && test -e OUT/made/city.files/TileCache/complete.stamp
// e2e-check: grep -q '^SessionCleanCloseCount=1$' OUT/../config/Plenvia/Plenvia.ini && grep -q '^geometry=' OUT/../config/Plenvia/Plenvia.ini && grep -q '^MruLists=' OUT/../config/Plenvia/Plenvia.ini
// A user's job makes a model, imports two buildings, generates its tiles
// and ends the run with a status of its own: the run ends as soon as its
// window has closed, and what it made is all there afterwards (the model's
// database whole in its file, its tiles and thumbnail, the session counted
// as closed cleanly, the window's place and the recent models in the user
// settings) and the status is the script's.
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.Name = "Kept";
config.CoordSysWkt = "EPSG:32632";
check("the model is made", app.NewDocument(config, out + "/made/city.sqlite") != undefined);
var configs = app.GetDataProviders(".gpkg")[0].FileConnect(app.ActiveModel, out + "/two.gpkg");
check("the GeoPackage connects", configs.length > 0);
for (var i = 0; i < configs.length; ++i)
    check("its layer imports", configs[i].Import() !== undefined);
app.GenerateTileCache(true);
report();
app.Exit(7);
