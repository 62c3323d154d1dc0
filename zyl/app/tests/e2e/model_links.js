// e2e-then: E2ECITY
// e2e-timeout: 240
// e2e-before: bash E2EDIR/model_links.sh OUT E2ECITY
// e2e-check: diff -r --no-dereference OUT/outside.orig OUT/outside
// e2e-check: cd OUT/city/city.files && test -L TileCache.damaged && test -L styles.damaged && test ! -L TileCache && test ! -L styles
// e2e-check: cd OUT/city/city.files && test -f TileCache/complete.stamp && test "$(find TileCache -name '_Buildings_*.sff' | wc -l)" -gt 10
// e2e-check: test -f OUT/city/city.files/styles/rules/model.applied
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q "TileCache is a link to OUT/outside/TileCache, outside the model's folder: it is kept as TileCache.damaged" "$log" && grep -q "styles is a link to OUT/outside/styles, outside the model's folder: it is kept as styles.damaged" "$log"
// e2e-check: test "$(identify -format '%[fx:standard_deviation>0.02]' OUT/brick.png)" = 1
// A user receives a model whose tile cache and styles folder are links to
// folders of someone else's, opens it in the window and applies its style
// rule. The window writes nothing through the links: each is kept aside
// (said in the log) and a folder of the model's own takes its place, where
// the window makes the model's tiles (complete, marked so) and keeps what
// the rule applied; the folders the links named stay byte for byte as
// they were.
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/city/city.sqlite"));
check("the window makes the model's tiles", tilesMade(out + "/city/city.sqlite", 180));
win.action_Window_Style_Rules.trigger();
var panel = win.RuleExplorerDock.findChild("StyleRulesWidget");
check("the Style Rules panel shows the model's rule", panel != null && panel.ruleList.topLevelItemCount == 1);
panel.buttonApply.click();
check("the buildings are made again", tilesMade(out + "/city/city.sqlite", 180));
app.CreateSnapshot(out + "/brick.png", 480, 360);
check("the model closes", app.CloseAllDocuments());
report();
app.Exit();
