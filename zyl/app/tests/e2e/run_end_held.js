// e2e-before: echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Tower","height":150.0},"geometry":{"type":"Polygon","coordinates":[[[500470,5500470],[500530,5500470],[500530,5500530],[500470,5500530],[500470,5500470]]]}},{"type":"Feature","properties":{"name":"Hall","height":20.0},"geometry":{"type":"Polygon","coordinates":[[[500600,5500470],[500660,5500470],[500660,5500530],[500600,5500530],[500600,5500470]]]}}]}' >OUT/two.geojson
// e2e-before: ogr2ogr -f GPKG -a_srs EPSG:32632 -nln buildings OUT/two.gpkg OUT/two.geojson
// e2e-status: 3
// e2e-check: test "$(sqlite3 OUT/held/city.sqlite 'SELECT count(*) FROM Buildings')" = 2
// e2e-check: test ! -e OUT/held/city.sqlite-wal && test ! -e OUT/held/city.sqlite-shm
// A user's job reads the model it made through a query that it leaves
// open, asks the run to stay open (its engine lives on) and then ends it
// with a status of its own: the model's last connection still closes as
// the program ends, and the database is whole in its file.
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.Name = "Held";
config.CoordSysWkt = "EPSG:32632";
check("the model is made", app.NewDocument(config, out + "/held/city.sqlite") != undefined);
var configs = app.GetDataProviders(".gpkg")[0].FileConnect(app.ActiveModel, out + "/two.gpkg");
for (var i = 0; i < configs.length; ++i)
    check("its layer imports", configs[i].Import() !== undefined);
var buildings = app.ActiveModelDb.Table("Buildings");
buildings.StartQuery();
check("the query reads a building", buildings.Next() != null);
report();
app.StayOpen();
app.Exit(3);
