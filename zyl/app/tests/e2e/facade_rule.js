// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-before: mkdir -p OUT/city/city.files/styles/rules && printf 'Buildings | 0 | DefaultFacade:Brick |\n' >OUT/city/city.files/styles/rules/model.pvrules
// e2e-check: test "$(convert OUT/plain.png -fx '(r>0.3 && g<0.55*r && b<0.45*r) ? 1 : 0' -format '%[fx:mean<0.002]' info:)" = 1
// e2e-check: test "$(convert OUT/brick.png -fx '(r>0.3 && g<0.55*r && b<0.45*r) ? 1 : 0' -format '%[fx:mean>0.02]' info:)" = 1
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite "SELECT count(*) FROM Buildings WHERE RuleStyle IS NOT 'DefaultFacade:Brick'")" = 0
// A user styles the buildings of the demonstration city with a style rule
// that names one of the facades a new model ships with, red brick, and
// applies it in the Style Rules panel: once the buildings are made again
// the view shows red brick walls where the plain look had none.
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/city/city.sqlite"));
check("the shipped catalogues offer red brick", app.GetStyles(2).indexOf("DefaultFacade:Brick") >= 0);
app.CreateSnapshot(out + "/plain.png", 480, 360);
win.action_Window_Style_Rules.trigger();
var panel = win.RuleExplorerDock.findChild("StyleRulesWidget");
check("the Style Rules panel shows the model's rule", panel != null && panel.ruleList.topLevelItemCount == 1);
panel.buttonApply.click();
check("the buildings are made again", tilesMade(out + "/city/city.sqlite"));
app.CreateSnapshot(out + "/brick.png", 480, 360);
report();
app.Exit();
