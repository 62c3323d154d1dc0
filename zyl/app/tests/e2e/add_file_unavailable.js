// e2e-before: CITYTOOL create OUT/m.sqlite --crs EPSG:32632 >/dev/null
// Add File keeps an entry for every kind of file the program knows, and
// those no reader exists for on this system (SDF, DWG) are disabled in the
// Data Sources dock and in File > Data Sources > Add File, saying why; the
// others can be chosen.
include("lib/check.js");
var win = application.mainWindow();
check("the model opens", application.openModel(args[0] + "/m.sqlite"));
win.action_Window_Data_Sources.trigger();
var dock = win.DataSourceExplorerDock.DataSourceExplorer.AddFileMenu;
var menu = win.findChild("menu_File_DataSources");
menu.aboutToShow();
var table = [["Tesmo_SDF", "No reader for SDF files exists on this system."],
             ["Velmora_DesignService", "No reader for Draftora DWG files exists on this system."],
             ["Tesmo_SHP", ""], ["Tesmo_OGR", ""]];
for (var i = 0; i < table.length; ++i) {
    var entries = [dock["AddFile." + table[i][0]], win.findChild("Action.File.AddFile." + table[i][0])];
    for (var e = 0; e < entries.length; ++e) {
        var where = table[i][0] + (e == 0 ? " in the dock" : " in the File menu");
        check(where + " is there", entries[e] != null);
        if (entries[e] == null)
            continue;
        var why = table[i][1];
        check(where + (why ? " is disabled" : " is enabled"), entries[e].enabled == (why == ""));
        if (why)
            check(where + " says why: " + entries[e].toolTip, entries[e].toolTip == why);
    }
}
report();
app.Exit();
