// e2e-then: E2ECITY
// e2e-timeout: 240
// e2e-check: grep -q "^Model Properties" OUT/dialogs.txt && grep -q "^Proposals: Add" OUT/dialogs.txt
// e2e-check: test "$(grep -c 'Dialog not answered (no user)' "$(find OUT/.. -name plenvia.log)")" -ge 20
// A job runs without a user: no dialog of the program may wait for one. The
// script opens a model with a raster data source and walks every action of
// the main window that opens a dialog (its menu entries ending in "...",
// each File > Data Sources > Add File entry), the panels' dialogs (New
// Proposal, Merge Proposals, New Theme), the connection dialog's file
// browser and the raster colour picker of the data source configuration;
// snapshots that fail (a missing folder, a size of 0 x 0, a name without
// extension) tell the script why and open no dialog. It answers none of the
// dialogs: each must be announced by the
// window's DialogOpened and come back with its default answer, and the
// walk must end. The dialogs met are listed in OUT/dialogs.txt.
include("lib/check.js");
var out = args[0];
var demo = args[1];
var data = file.FolderName(demo) + "/data";
var win = application.mainWindow();

// Every announcement, named by its title and class; a handler may act on
// one (click a button inside it) and then leaves it to the runner.
var opened = [];
var inside = null;
win.DialogOpened.connect(function(dialog) {
    opened.push("\"" + dialog.windowTitle + "\" (" + String(dialog).replace(/\(.*$/, "") + ")");
    if (inside) {
        var act = inside;
        inside = null;
        try {
            act(dialog);
        } catch (e) {
            check("the dialog's inner step (" + e + ")", false);
        }
    }
});

var walked = [];
// Runs one step that is to open a dialog: it comes back, and the dialogs it
// opened (at least `least`) were announced.
function walk(name, least, step) {
    var before = opened.length;
    var started = new Date().getTime();
    step();
    app.Sleep(0.3);
    var seen = opened.slice(before);
    walked.push(name + ": " + (seen.length ? seen.join(", ") : "(no dialog)"));
    check(name + " announces its dialog", seen.length >= least);
    check(name + " comes back", new Date().getTime() - started < 60000);
}

// The model: a new document in the demonstration city's system with its
// buildings (themes need features) and its imagery as a raster data source.
include("lib/demo_model.js");
var doc = demoModelWithBuildings(out + "/Walked.sqlite", "Walked", demo);
check("the model document is made with its buildings", doc != null);
check("the imagery becomes a data source", win.dropFiles([data + "/imagery.tif"]) >= 1);
// Opened again, the window knows the model's features (Select by Filter).
var uri = doc.Uri;
check("the model closes", app.CloseDocument(doc));
doc = app.OpenDocument(uri);
check("and opens again", doc != null);
app.Sleep(0.5);
check("Select by Filter is offered", win.action_Edit_AttributeFilter.enabled);

// The menus: every entry that opens a dialog.
var actions = win.findChildren(/.*/).filter(function(o) { return String(o).indexOf("QAction") == 0; });
var noDialog = {
    // Without a user the usage-data question is not asked, and the export
    // region is picked in the view by hand (cancelled without a user).
    "action_UFP_Dialog": true,
    "action_City_ExportToYbx": true,
    // With the dialogs switch off a command goes without its dialog: Save
    // As without a name and folder fails at once.
    "action_City_Save_As": true
};
for (var i = 0; i < actions.length; ++i) {
    var a = actions[i];
    var text = a.text.replace(/&/g, "");
    var opensDialog = /\.\.\.$|\.\.\. *$/.test(text.replace(/ +$/, "")) ||
                      a.objectName.indexOf("Action.File.AddFile.") == 0;
    if (!opensDialog || !a.enabled || a.objectName == "action_Exit")
        continue;
    walk(text.replace(/ *\.\.\.$/, "") + " [" + a.objectName + "]", noDialog[a.objectName] ? 0 : 1,
         function() { a.trigger(); });
}

// The connection dialog's file browser (the "File" connection type).
walk("Connect Database: Browse", 2, function() {
    inside = function(dialog) {
        var combo = dialog.comboConnectionType;
        for (var k = 0; k < combo.count; ++k) {
            combo.currentIndex = k;
            if (combo.currentText == "File")
                break;
        }
        var browse = dialog.findChild("btnBrowse");
        check("the file connection has its Browse button", browse != null);
        if (browse)
            browse.click();
    };
    win["Action.File.ConnectDatabase"].trigger();
});

// The raster page's colour picker in the data source configuration.
win.action_Window_Data_Sources.trigger();
var explorer = win.DataSourceExplorerDock ? win.DataSourceExplorerDock.DataSourceExplorer : null;
check("the data sources dock", explorer != null);
walk("Data Sources: Configure, Pick Color", 2, function() {
    inside = function(dialog) {
        var pick = dialog.findChild("btnPickColor");
        check("the raster page has its colour picker", pick != null);
        if (pick)
            pick.click();
    };
    var tree = explorer.treeDataSources;
    tree.selectAll();
    explorer.onConfigureDataSourcesAction();
});

// The panels.
win.action_Window_Proposal.trigger();
app.Sleep(0.3);
var add = win.findChild("addProposalButton");
check("the proposals panel has its Add button", add != null && add.enabled);
walk("Proposals: Add", 1, function() { add.click(); });
var merge = win.findChild("mergeProposalsButton");
if (merge && merge.enabled)
    walk("Proposals: Merge", 1, function() { merge.click(); });
win.action_Window_Theming.trigger();
app.Sleep(0.3);
var newTheme = win.findChild("bttNewTheme");
check("the themes panel has its New Theme button", newTheme != null && newTheme.enabled);
walk("Themes: New Theme", 1, function() { newTheme.click(); });

// Snapshots that fail from a script: the script is told why (failing_calls
// checks the texts), and no message box waits for anybody.
var snapshots = [[out + "/no such folder/s.png", 64, 48], [out + "/empty.png", 0, 0], [out + "/noextension", 64, 48]];
for (var k = 0; k < snapshots.length; ++k) {
    var before = opened.length, told = "";
    try {
        app.CreateSnapshot(snapshots[k][0], snapshots[k][1], snapshots[k][2]);
    } catch (e) {
        told = String(e.message);
    }
    check("the snapshot " + snapshots[k][0] + " says why it was not written", told.indexOf("was not written") > 0);
    check("and opens no dialog", opened.length == before);
}
check("no snapshot file without extension was made", !file.FileExists(out + "/noextension"));

file.WriteFile(out + "/dialogs.txt", walked.join("\n") + "\n", false);
print("dialogs walked:\n" + walked.join("\n"));
report();
