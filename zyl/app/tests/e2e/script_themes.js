// e2e-then: E2ECITY
// e2e-timeout: 240
// e2e-check: grep 'name="Roof heights"' OUT/Themed/Themed.files/Thematics.xml | grep -q 'active="true"'
// e2e-check: test "$(compare -metric RMSE OUT/plain.png OUT/themed.png null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' | awk '{ print ($1 > 0.01) }')" = 1
// e2e-check: test "$(compare -metric RMSE OUT/themed.png OUT/reopened.png null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' | awk '{ print ($1 < 0.01) }')" = 1
// A script colours the buildings by their roof height with a theme of its
// own, added to app.Themes: the view shows it at once (a snapshot differs
// from the plain one), the Themes panel lists it, and it is saved with the
// model as switched on (Thematics.xml, read from outside); opened again,
// the model shows it on again (the same picture as before the close).
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var demo = args[1];
include("lib/demo_model.js");
var doc = demoModelWithBuildings(out + "/Themed", "Themed", demo);
check("the model is made with its buildings", doc != null);
app.GenerateTileCache(true);
// Opened again, the view shows the generated tiles.
var uri = doc.Uri;
check("the model closes", app.CloseDocument(doc));
doc = app.OpenDocument(uri);
check("and opens again", doc != null);
settledSnapshot(out + "/plain.png", 320, 240);

var cfg = new vlmr.ThemeConfig();
cfg.ThemeName = "Roof heights";
cfg.ClassName = "Buildings";
cfg.PropertyName = "RoofHeight";
cfg.NumBuckets = 2;
// Two classes of equal height ranges.
cfg.DistType = vlmr.Enums.Equal;
cfg.ColorPalette = [new vlmr.Color(255, 0, 0), new vlmr.Color(0, 0, 255)];
cfg.Enabled = true;
check("the setting validates", cfg.Validate());
var theme = new vlmr.Theme(app.ActiveModel.Db, cfg);
var themes = app.Themes;
check("the view has its themes", themes != null);
themes.AddTheme(theme);
var names = app.Themes.Themes.map(function(t) { return t.Name; });
check("a later read of app.Themes lists it", names.indexOf("Roof heights") >= 0);
settledSnapshot(out + "/themed.png", 320, 240);

check("the model closes with the theme", app.CloseDocument(doc));
doc = app.OpenDocument(uri);
check("and opens again", doc != null);
settledSnapshot(out + "/reopened.png", 320, 240);
var back = app.Themes.Themes.filter(function(t) { return t.Name == "Roof heights"; });
check("the theme comes back", back.length == 1);
check("switched on", back.length == 1 && back[0].Enabled);
check("the document closes", app.CloseDocument(doc));
report();
