// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: cd OUT/city/city.files/TileCache && levels=$(find . -name '_Markups_*.sff' | sed -E 's/.*_Markups_([0-9]+)_.*/\1/' | sort -u) && test -n "$levels" && for l in $levels; do find . -name "_Markups_${l}_*.sff" -size +9c | grep -q . || { echo "level $l holds no sketch"; exit 1; }; done
// e2e-check: test "$(convert OUT/home.png -crop 640x240+0+0 -fx '(r>0.6 && g>0.3 && g<0.8*r && b<0.45*r) ? 1 : 0' -format '%[fx:mean>0.008]' info:)" = 1
// e2e-check: test "$(convert OUT/before.png -crop 640x240+0+0 -fx '(r>0.6 && g>0.3 && g<0.8*r && b<0.45*r) ? 1 : 0' -format '%[fx:mean<0.001]' info:)" = 1
// A user sketches an area on the far half of the demonstration city (a
// markup record, as the drawing tools write one) and reopens the model:
// every level of the sketch layer's tiles holds the sketch, not only the
// finest one, so the home view, which shows the far half through the
// coarser tiles, shows it in its orange.
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var model = out + "/city/city.sqlite";
check("the model opens", application.openModel(model));
app.CreateSnapshot(out + "/before.png", 640, 480);
var db = app.ActiveModelDb;
var sketches = db.Table("Markups");
var row = sketches.GetWriteRow();
row.Invalidate();
var area = new vlmr.BBox2d(500650, 5500700, 500900, 5500950);
row.Geometry = new Geometry(area);
row.Name = "Far sketch";
row.ExternalID = "e2e-sketch";
row.DataSourceID = "-1";
check("the sketch is stored", sketches.Insert(row) > 0);
app.InvalidateTileCache(db.TableIndex("Markups"), area);
check("its tiles are made", tilesMade(model));
check("the model closes", app.CloseDocument(app.ActiveDocument()));
check("and opens again", application.openModel(model));
app.CreateSnapshot(out + "/home.png", 640, 480);
report();
app.Exit();
