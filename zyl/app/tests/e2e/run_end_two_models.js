// e2e-before: echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Tower","height":150.0},"geometry":{"type":"Polygon","coordinates":[[[500470,5500470],[500530,5500470],[500530,5500530],[500470,5500530],[500470,5500470]]]}}]}' >OUT/one.geojson
// e2e-before: ogr2ogr -f GPKG -a_srs EPSG:32632 -nln buildings OUT/one.gpkg OUT/one.geojson
// e2e-check: for m in a b; do test "$(sqlite3 OUT/$m/city.sqlite 'SELECT count(*) FROM Buildings')" = 1 && test ! -e OUT/$m/city.sqlite-wal && test ! -e OUT/$m/city.sqlite-shm || exit 1; done
// e2e-check: for m in a b; do test "$(git -C OUT/$m/city.files/git status --porcelain | wc -l)" = 0 && git -C OUT/$m/city.files/git log --format=%s | grep -q . || exit 1; done
// e2e-check: test -z "$(find OUT/a/city.files/git OUT/b/city.files/git -name '*.lock' ! -name pvgit.lock)" && test -z "$(find OUT/a OUT/b -name 'PV_*' -o -name '*-journal' -o -name '*.tmp' -o -name '.~*')"
// e2e-check: test -s OUT/shot.png && test -s OUT/a/city.files/Thumbnail.png && test -s OUT/b/city.files/Thumbnail.png
// A user's job makes two models in one run, imports into each (a version
// each), renders a snapshot of the second and ends by itself. Afterwards
// both models are whole in their database files with no log beside them,
// their repositories hold the versions with no lock or change left, no
// temporary file stays in their folders and each has its thumbnail.
include("lib/check.js");
var out = args[0];
function make(name) {
    var config = new vlmr.NewModelConfig();
    config.Name = name;
    config.CoordSysWkt = "EPSG:32632";
    check(name + " is made: " + app.LastError, app.NewDocument(config, out + "/" + name + "/city.sqlite") != undefined);
    var configs = app.GetDataProviders(".gpkg")[0].FileConnect(app.ActiveModel, out + "/one.gpkg");
    check("the GeoPackage connects to " + name, configs.length == 1);
    if (configs.length == 1)
        check("it imports into " + name + ": " + app.LastError, configs[0].Import() !== undefined);
}
make("a");
make("b");
app.CreateSnapshot(out + "/shot.png", 160, 120);
report();
