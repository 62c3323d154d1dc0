// e2e-then: E2ECITY
// e2e-timeout: 300
// e2e-check: env HOME=OUT/../home XDG_CONFIG_HOME=OUT/../config XDG_DATA_HOME=OUT/../data XVFB PROGRAM --model OUT/Tiled/Tiled.sqlite --frames 2
// e2e-check: XVFB $(dirname PROGRAM)/plenvia-city snapshot OUT/Tiled/Tiled.sqlite --out OUT/snapshot.png --size 160x120 && test "$(identify -format '%[fx:standard_deviation>0.02]' OUT/snapshot.png)" = 1
// e2e-check: XVFB $(dirname PROGRAM)/plenvia-city pick OUT/Tiled/Tiled.sqlite 80 60 --size 160x120
// A script generates a model's tiles, edits a building and regenerates
// its region: every finished generation marks the tile cache complete, so
// that every reader of the tiles accepts it ("plenvia --model" shows them,
// "plenvia-city snapshot" and "pick" draw them).
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var demo = args[1];
include("lib/demo_model.js");
var doc = demoModelWithBuildings(out + "/Tiled", "Tiled", demo);
check("the model is made with its buildings", doc != null);
var stamp = out + "/Tiled/Tiled.files/TileCache/complete.stamp";
app.GenerateTileCache(true);
check("a finished generation marks the cache complete", file.FileExists(stamp));

// An edit regenerates its region: the cache is marked complete again once
// every tile is made again.
var db = app.ActiveModelDb;
var buildings = db.Table("Buildings");
buildings.StartQuery();
var first = buildings.Next();
var id = first ? first.FeatId : -1;
var box = first ? first.Geometry.BBox2d : null;
buildings.EndQuery();
var write = buildings.GetWriteRow();
write.Invalidate();
write.RoofHeight = 60;
check("the building is changed", buildings.UpdateFeature(write, id));
app.InvalidateTileCache(db.TableIndex("Buildings"), box);
check("the finished regeneration marks it complete again", tilesMade(out + "/Tiled/Tiled.sqlite"));
check("the document closes", app.CloseDocument(doc));
report();
