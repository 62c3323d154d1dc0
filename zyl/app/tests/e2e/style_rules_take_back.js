// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-before: bash E2EDIR/tools/red-facade.sh OUT/city --catalogue-only
// e2e-timeout: 240
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite "SELECT count(*) FROM Buildings WHERE RuleStyle IS NOT (CASE WHEN Name = 'Building 42' THEN 'DefaultFacade:Plain' WHEN RoofHeight > 35 THEN 'E2EFacade:Red' END)")" = 0
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite "SELECT count(*) FROM Buildings WHERE RuleStyle = 'E2EFacade:Red'")" -gt 0
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite "SELECT count(*) FROM Transportation WHERE RuleStyle IS NOT NULL")" = 0
// e2e-check: for p in red narrowed undone; do test "$(convert OUT/$p.png -fx '(r>0.25 && g<0.5*r && b<0.5*r) ? 1 : 0' -format '%[fx:mean>0.01]' info:)" = 1; done
// e2e-check: test "$(convert OUT/none.png -fx '(r>0.25 && g<0.5*r && b<0.5*r) ? 1 : 0' -format '%[fx:mean<0.002]' info:)" = 1
// e2e-check: n=$(find OUT/city/city.files/TileCache -name '_Buildings_*.sff' -newer OUT/one-building.txt | wc -l) && test "$n" -ge 1 && test "$n" -le 3
// A user styles the demonstration city with the Style Rules panel: a rule
// paints the tall buildings red (a facade of the model's own catalogue), is
// narrowed, then removed, each time applied; the model holds what the rules
// give at each step and the view shows it (the buildings no rule matches
// any more lose their style, also once no rule is left), Edit > Undo takes
// an application back as a whole, and a rule for one building makes only
// that building's tiles again.
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/city/city.sqlite"));
var db = app.ActiveModelDb;

var buildings = db.Table("Buildings");
function count(filter) {
    return buildings.QueryRowCount(filter);
}

// Window > Style Rules.
win.action_Window_Style_Rules.trigger();
app.Sleep(0.3);
var panel = win.findChild("StyleRulesWidget");
check("the Style Rules panel opens", panel != null && panel.visible);
var list = panel.findChild("ruleList");
function button(name) { return panel.findChild(name); }

// The rule dialog is answered as the user fills it in.
var answer = null;
win.DialogOpened.connect(function(dialog) {
    if (!answer || dialog.objectName != "StyleRuleDialog")
        return;
    dialog.findChild("comboBoxClass").currentText = answer[0];
    dialog.findChild("lineEditFilter").text = answer[1];
    dialog.findChild("lineEditStyle").text = answer[2];
    dialog.findChild("spinBoxRank").value = answer[3];
    answer = null;
    dialog.accept();
});
function rule(buttonName, target, filter, style, rank) {
    answer = [target, filter, style, rank];
    button(buttonName).click();
    app.Sleep(0.2);
}
function apply() {
    check("Apply is offered", button("buttonApply").enabled);
    button("buttonApply").click();
    return tilesMade(out + "/city/city.sqlite");
}
function picture(name) {
    app.CreateSnapshot(out + "/" + name + ".png", 480, 360);
    check("the view of " + name + " is taken", file.FileSize(out + "/" + name + ".png") > 1000);
}

var tall = count("RoofHeight > 30");
var taller = count("RoofHeight > 35");
check("the city has tall and taller buildings", tall > taller && taller > 0);

rule("buttonAdd", "Buildings", "RoofHeight > 30", "E2EFacade:Red", 0);
check("the rule is listed", list.topLevelItemCount == 1);
check("the first application is made", apply());
check("the tall buildings are red", count("RuleStyle = 'E2EFacade:Red'") == tall);
picture("red");

list.selectAll();
rule("buttonEdit", "Buildings", "RoofHeight > 35", "E2EFacade:Red", 0);
check("the narrowed rule is applied", apply());
check("only the taller buildings stay red",
      count("NOT RuleStyle NULL") == taller);
picture("narrowed");

list.selectAll();
button("buttonRemove").click();
app.Sleep(0.2);
check("no rule is left", list.topLevelItemCount == 0);
check("the rules, none left, are applied", apply());
check("no building keeps a rule's style", count("NOT RuleStyle NULL") == 0);
picture("none");

// Edit > Undo takes the last application back as a whole.
var undo = win["Command.Edit.Undo"];
app.Sleep(0.5);
check("Edit > Undo names the application", undo.enabled && undo.text == "Undo Apply Style Rules");
undo.trigger();
check("the undone application's tiles are made", tilesMade(out + "/city/city.sqlite"));
check("the taller buildings are red again",
      count("RuleStyle = 'E2EFacade:Red'") == taller &&
          count("NOT RuleStyle NULL") == taller);
picture("undone");

// Undo took back the application, not the rule's removal: the rule added
// again gives what the model holds, so applying it writes nothing.
rule("buttonAdd", "Buildings", "RoofHeight > 35", "E2EFacade:Red", 0);
check("the same rule applied again", apply());

// A rule for one building: its tiles alone are made again (the check
// after the run counts the building tiles newer than this file).
app.Sleep(1.5);
file.WriteFile(out + "/one-building.txt", "Building 42\n");
app.Sleep(1.5);
rule("buttonAdd", "Buildings", "Name = 'Building 42'", "DefaultFacade:Plain", 1);
check("the one building's rule is applied", apply());
check("the one building is grey",
      count("Name = 'Building 42' AND RuleStyle = 'DefaultFacade:Plain'") == 1);
report();
app.Exit();
