// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-before: echo '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Tower","height":150.0},"geometry":{"type":"Polygon","coordinates":[[[500470,5500470],[500530,5500470],[500530,5500530],[500470,5500530],[500470,5500470]]]}}]}' >OUT/tower.geojson
// e2e-before: ogr2ogr -f GPKG -a_srs EPSG:32632 -nln buildings OUT/tower.gpkg OUT/tower.geojson
// e2e-then: OUT/city/city.sqlite
// e2e-timeout: 240
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite 'select RoofHeight from Buildings where FeatId in (5, 7) order by FeatId')" = "$(printf '77.0\n66.0')"
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite 'select count(*) from Buildings where FeatId = 1')" = 0
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite "select count(*) from Buildings where Name = 'Tower'")" = 1
// e2e-check: test ! -e OUT/city/city.files/TileCache/complete.stamp
// A script writes rows of a model whose tiles are made: an import through
// the script API and rows of the model's database. Each write takes the
// tile cache's stamp away before its rows are written: a script that
// regenerates their region gets the stamp back once the tiles are made;
// until then (the window's regeneration of another edit does not make
// them), or when the program ends before, the cache says it is incomplete,
// never complete over tiles of the rows as they were. A write that changes
// nothing leaves the stamp as it was. Checked from outside after the
// program has ended: the rows are written, and the stamp is away.
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var model = args[1];
var stamp = model.replace(/\.sqlite$/, ".files/TileCache/complete.stamp");
check("the model opens", application.openModel(model));
check("the window finds its tiles complete", tilesMade(model));

// An import of the script API, then the regeneration of what it changed.
var providers = app.GetDataProviders(".gpkg");
check("GeoPackage has a provider", providers.length > 0);
var configs = providers.length > 0 ? providers[0].FileConnect(app.ActiveModel, out + "/tower.gpkg") : [];
check("the tower's file gives a configuration (" + app.LastError + ")", configs.length == 1);
var result = configs.length == 1 ? configs[0].Import() : undefined;
check("the tower is imported (" + app.LastError + ")", result !== undefined && result.InsertedFeatureCount == 1);
check("the import took the stamp away", !file.FileExists(stamp));
if (result !== undefined)
    app.InvalidateTileCache(-1, result.AffectedExtent);
check("the regeneration of the import marks the cache complete again", tilesMade(model));

// Row writes of the model's database.
var db = app.ActiveModelDb;
var buildings = db.Table("Buildings");
var write = buildings.GetWriteRow();
write.Invalidate();
write.RoofHeight = 66;
check("an update of a building that is not there changes nothing", !buildings.UpdateFeature(write, 999999));
check("a write that changed nothing leaves the stamp", file.FileExists(stamp));
check("building 7 is changed", buildings.UpdateFeature(write, 7));
check("the write took the stamp away", !file.FileExists(stamp));
// The user deletes another building in the window: its regeneration does
// not make building 7's tiles, so the cache stays unmarked.
var classId = db.TableIndex("Buildings");
app.ActiveDocument().ActiveSelectionSet.CombineFeature(0, classId, 1);
application.mainWindow().action_Edit_Delete.trigger();
check("the window's edit does not mark the cache complete over building 7", !tilesMade(model, 4));
// The script regenerates the region of its row: the cache is marked again.
var seven = buildings.QueryFeature(7);
var box = seven ? seven.Geometry.BBox2d : null;
check("building 7 is read back", box != null);
app.InvalidateTileCache(classId, box);
check("the script's regeneration marks the cache complete again", tilesMade(model));

// A row written, and the program ends before its tiles are made.
write.Invalidate();
write.RoofHeight = 77;
check("building 5 is changed", buildings.UpdateFeature(write, 5));
check("the write took the stamp away again", !file.FileExists(stamp));
// The window's tile passes go on meanwhile: none marks the cache complete
// over the row.
app.Sleep(1.5);
check("the stamp stays away while the row's tiles are not made", !file.FileExists(stamp));
check("the model closes", app.CloseAllDocuments());
report();
app.Exit();
