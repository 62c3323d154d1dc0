// e2e-then: E2ECITY
// A user opens the demonstration city and its Data Sources dock from the
// Window menu: the dock lists the city's data sources (its layers, the
// terrain and the imagery) in groups, and grouping by source type regroups
// them.
include("lib/check.js");
var model = args[1];
var win = application.mainWindow();
check("the model opens", application.openModel(model));
win.action_Window_Data_Sources.trigger();
var dock = win.DataSourceExplorerDock;
check("the data sources dock opens", dock != null && dock.visible);
var explorer = dock != null ? dock.DataSourceExplorer : null;
check("the dock holds the data source explorer", explorer != null);
var tree = explorer != null ? explorer.treeDataSources : null;
check("the tree lists groups", tree != null && tree.topLevelItemCount >= 3);
var groups = tree != null ? tree.topLevelItemCount : 0;
explorer.comboGroupBy.currentIndex = 1;
check("grouped by source type: vector and raster", tree.topLevelItemCount == 2);
explorer.comboGroupBy.currentIndex = 0;
check("grouped by feature type again", tree.topLevelItemCount == groups);
check("the refresh button is there", explorer.btnRefreshDs != null);
report();
app.Exit();
