// e2e-then: E2ECITY
// e2e-timeout: 120
// A script cannot end the program through the Qt members of the widgets the
// program hands it: destroyed, objectNameChanged and deleteLater of the
// main window, the active view, the start page, a dock, an action, a menu,
// a form loaded with ui.LoadForm and a widget of it, and a dialog the
// program announces, each reached as a script reaches it (a call's result,
// a named child, findChild, findChildren, a signal's argument) and even
// after the script deleted the member, raise an error the script catches;
// nothing runs, and every object still works afterwards.
include("lib/check.js");
function thrown(f) {
    try { f(); return ""; } catch (e) { return String(e); }
}

var out = args[0];
var win = application.mainWindow();
var start = win.zeroDocView();
check("the model opens", application.openModel(args[1]));
var view = application.activeView();
win.action_Window_Log.trigger();
file.WriteFile(out + "/form.ui",
               '<?xml version="1.0" encoding="UTF-8"?><ui version="4.0"><class>ScriptForm</class>' +
               '<widget class="QDialog" name="ScriptForm"><layout class="QVBoxLayout" name="layout"><item>' +
               '<widget class="QLineEdit" name="nameEdit"><property name="text"><string>Plenvia</string>' +
               '</property></widget></item></layout></widget><resources/><connections/></ui>', false);
var form = ui.LoadForm(out + "/form.ui");
check("the form loads", form != null && form.nameEdit != null);
// Each member with arguments it takes; "-" first deletes the member.
var members = [["destroyed", []], ["destroyed()", []], ["destroyed(QObject*)", [null]],
               ["objectNameChanged", ["renamed"]], ["deleteLater", []], ["deleteLater()", []],
               ["-destroyed", []], ["-deleteLater", []]];
// Calls each member on the object, named name, of class className.
function tryMembers(name, object, className) {
    if (!object) {
        check(name + " is there", false);
        return;
    }
    for (var i = 0; i < members.length; ++i) {
        var member = members[i][0].replace(/^-/, "");
        var error = thrown(function () {
            if (members[i][0].charAt(0) == "-")
                delete object[member];
            object[member].apply(object, members[i][1]);
        });
        var expected = className + "." + member.replace(/\(.*$/, "") + " is Qt's own and cannot be called from scripts";
        check(name + "." + members[i][0] + " is refused (" + error + ")", error.indexOf(expected) >= 0);
    }
}

// A dialog as the program announces it to scripts, while it is open.
var dialogs = 0;
win.DialogOpened.connect(function (dialog) {
    ++dialogs;
    tryMembers("the announced dialog", dialog, String(dialog).replace(/\(.*$/, "").replace(/^.*:/, ""));
});
win.action_About.trigger();
app.Sleep(0.3);
check("a dialog was announced", dialogs == 1);

var objects = {
    "application.mainWindow()": [win, "AtelioMainWindow"],
    "application.activeView()": [view, "AtelioView"],
    "the start page (zeroDocView())": [start, "ZeroDocView"],
    "win.LogViewDock": [win.LogViewDock, "DockWidget"],
    "win.action_Window_Log": [win.action_Window_Log, "QAction"],
    "win.findChild('action_City_Open')": [win.findChild("action_City_Open"), "QAction"],
    "win.menubar.menu_File": [win.menubar.menu_File, "QMenu"],
    "ui.LoadForm(...)": [form, "QDialog"],
    "form.nameEdit": [form.nameEdit, "QLineEdit"],
    "form.findChildren(/Edit$/)[0]": [form.findChildren(/Edit$/)[0], "QLineEdit"]
};
for (var name in objects)
    tryMembers(name, objects[name][0], objects[name][1]);
check("signals can still be connected",
      thrown(function () { var f = function () {}; win.destroyed.connect(f); win.destroyed.disconnect(f); }) == "");

// Events run (a deleteLater would have run by now), the collector ran.
app.Sleep(0.3);
gc();
check("the window still answers", win.windowTitle.indexOf(app.ActiveModel.Name) >= 0 && win.visible);
check("the view still answers", view.visible && application.activeView() === view);
check("the dock still answers", win.LogViewDock.visible);
check("the form still answers", form.nameEdit.text == "Plenvia" && form.windowTitle != null);
var triggered = 0;
win.action_Window_Log.triggered.connect(function () { ++triggered; });
win.action_Window_Log.trigger();
check("the action still triggers", triggered == 1);
check("the start page still draws", win.saveWidgetPicture(start, out + "/start.png"));
check("the model still closes", app.CloseAllDocuments());
report();
app.Exit();
