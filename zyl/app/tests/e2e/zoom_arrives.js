// e2e-then: E2ECITY
// e2e-timeout: 180
// e2e-check: test "$(compare -metric RMSE OUT/after.png OUT/settled.png null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' | awk '{ print ($1 < 0.02) }')" = 1
// e2e-check: test "$(compare -metric RMSE OUT/before.png OUT/settled.png null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' | awk '{ print ($1 > 0.05) }')" = 1
// e2e-check: test "$(compare -metric RMSE OUT/played.png OUT/played-settled.png null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' | awk '{ print ($1 < 0.02) }')" = 1
// e2e-check: test "$(compare -metric RMSE OUT/settled.png OUT/played-settled.png null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' | awk '{ print ($1 > 0.05) }')" = 1
// A script zooms the view to a selected building and takes a snapshot right
// away: the zoom returns once the camera has arrived, so the snapshot shows
// the new view (the same picture as one taken after a wait), not the old
// one or a view on the way. Playing a storyboard sequence likewise returns
// once the camera has flown its shots.
include("lib/check.js");
var out = args[0];
var model = args[1];
check("the model opens", application.openModel(model));
app.Sleep(1);
var db = app.ActiveModelDb;
var buildings = db.Table("Buildings");
buildings.StartQuery();
var first = buildings.Next();
var id = first ? first.FeatId : -1;
buildings.EndQuery();
var selection = app.ActiveSelectionSet;
selection.CombineFeature(vlmr.Enums.Set, db.TableIndex("Buildings"), id);
check("one building is selected", selection.QueryCount() == 1);
app.CreateSnapshot(out + "/before.png", 320, 240);
var started = new Date().getTime();
app.ZoomToSelection();
var took = new Date().getTime() - started;
app.CreateSnapshot(out + "/after.png", 320, 240);
app.Sleep(3);
app.CreateSnapshot(out + "/settled.png", 320, 240);
// A sequence of two half-second shots high over the model's centre.
var e = app.ActiveModel.Extent;
var cx = (e.Min.X + e.Max.X) / 2, cy = (e.Min.Y + e.Max.Y) / 2;
include("lib/storyboard.js");
writeStoryboardSequence(out + "/tour.xml", "Fly", [cx, cy], [[cx, cy - 600, 500], [cx + 500, cy - 500, 400]]);
var reel = app.Reelcast;
check("the storyboard loads", reel.LoadSequence(out + "/tour.xml", true));
var playing = new Date().getTime();
reel.PlaySequence("Fly");
var played = new Date().getTime() - playing;
app.CreateSnapshot(out + "/played.png", 320, 240);
app.Sleep(3);
app.CreateSnapshot(out + "/played-settled.png", 320, 240);
print("the zoom took " + took + " ms, the sequence " + played + " ms");
// Each move flies its whole time, counted from when it began, also after
// the view stood still (before, the pause counted as flight and the zoom
// jumped to its end in two frames): the zoom flies the navigation's
// half-second transition, the sequence its two half-second shots, and each
// call returns only after that.
check("playing waits for both shots", played >= 950);
check("the zoom waits for the camera's half-second flight", took >= 480);
check("the snapshots are written", file.FileExists(out + "/after.png") && file.FileExists(out + "/settled.png"));
report();
