// e2e-check: test -f OUT/rows.files/TileCache/complete.stamp && test -n "$(find OUT/rows.files/TileCache -name '*.sff' | head -1)"
// e2e-check: CITYTOOL generate OUT/cli/rows.sqlite 2>OUT/cli.txt && grep -qF "is computed anew from its features: (500000, 5000000) - (500250, 5000040)" OUT/cli.txt && test -f OUT/cli/rows.files/TileCache/complete.stamp
// e2e-timeout: 120
// A user's script makes a model of buildings written as rows (no import),
// then generates it: the model has no extent until then, and the
// generation takes the buildings' box instead of making an empty cache.
// plenvia-city generate does the same for a second model made so.
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.CoordSysWkt = "EPSG:32632";
function writeBuildings(db) {
    var table = db.Table("Buildings");
    var row = table.GetWriteRow();
    for (var i = 0; i < 3; ++i) {
        row.Invalidate();
        var x = 500000 + 100 * i;
        row.Geometry = new Geometry({type: "Polygon", coordinates: [[[x, 5000000], [x + 50, 5000000],
                                                                     [x + 50, 5000040], [x, 5000040]]]});
        row.RoofHeight = 10 + i;
        table.Insert(row);
    }
    return table.QueryRowCount("");
}
config.Name = "Second";
file.CreateFolder(out + "/cli");
var second = app.NewModel(config, out + "/cli/rows.sqlite");
check("the second model is made", second != null);
if (second)
    check("its buildings are written", writeBuildings(vexa.OpenDb(second.ModelUri)) == 3);
config.Name = "Rows";
check("the model opens as the document", app.NewDocument(config, out + "/rows.sqlite") != null);
check("the buildings are written", writeBuildings(app.ActiveModelDb) == 3);
check("the model has no extent yet", !app.ActiveModel.Extent.IsValid);
var thrown = null;
try {
    app.GenerateTileCache(true);
} catch (e) {
    thrown = String(e);
}
check("the generation works: " + thrown, thrown === null);
var extent = app.ActiveModel.Extent;
print("extent: " + extent.ToString());
check("the extent is the buildings' box", extent.IsValid && extent.Min.X == 500000 && extent.Min.Y == 5000000 &&
      extent.Max.X == 500250 && extent.Max.Y == 5000040);
report();
