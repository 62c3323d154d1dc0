// e2e-then: E2ECITY
// e2e-setting: ShowTestingMenu=true
// e2e-timeout: 120
// A script cannot end the program through the members every object has
// from Qt: destroyed, objectNameChanged and deleteLater of the application,
// its documents, models, sets, the globals and values made with new, and
// QApplication's own slots and signals of "application", raise an error the
// script catches; nothing runs, and every object still works afterwards.
include("lib/check.js");
function thrown(f) {
    try { f(); return ""; } catch (e) { return String(e); }
}

check("the model opens", application.openModel(args[1]));
var model = app.ActiveModel;
var selection = app.ActiveSelectionSet;
var doc = app.ActiveDocument();
check("a model, its document and its selection", model != null && doc != null && selection != null);
var vec = new vlmr.Vec2d(1, 2);
var objects = {
    "app": app, "app.ActiveSelectionSet": selection, "app.ActiveModel": model,
    "app.ActiveDocument()": doc, "vlmr": vlmr, "file": file, "ui": ui, "vexa": vexa,
    "a Vec2d": vec, "application": application, "testsuite": testsuite
};
// Each member with arguments it takes.
var members = [["destroyed", []], ["destroyed()", []], ["destroyed(QObject*)", [null]],
               ["objectNameChanged", ["renamed"]], ["deleteLater", []]];
for (var name in objects) {
    for (var i = 0; i < members.length; ++i) {
        var error = thrown(function () { objects[name][members[i][0]].apply(objects[name], members[i][1]); });
        check(name + "." + members[i][0] + " is refused with an error (" + error + ")",
              error.indexOf("is Qt's own and cannot be called from scripts") >= 0);
    }
}
var qtSlots = ["quit", "closeAllWindows", "aboutQt", "aboutToQuit", "lastWindowClosed"];
for (var i = 0; i < qtSlots.length; ++i)
    check("application." + qtSlots[i] + " is refused",
          thrown(function () { application[qtSlots[i]](); }).indexOf("AtelioApp." + qtSlots[i] + " is Qt's own") >= 0);
check("signals can still be connected", thrown(function () { selection.destroyed.connect(function () {}); }) == "");

// Events run (a deleteLater would have run by now), the collector ran.
app.Sleep(0.3);
gc();
check("the selection still answers", selection.QueryCount() == 0 && selection.SelectableClassIDs.length > 0);
check("the model still answers", model.Name == "Demo City" && app.ActiveModel.Name == "Demo City");
check("the document is still there", doc.Uri == args[1] && application.documentCount() == 1);
check("a value still answers", vec.Add(vec).X == 2);
check("the application's own members still work", application.mainWindow() != null);
report();
