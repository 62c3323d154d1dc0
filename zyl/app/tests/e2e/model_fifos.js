// e2e-then: E2ECITY
// e2e-timeout: 120
// e2e-before: bash E2EDIR/model_fifos.sh OUT E2ECITY
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'complete.stamp is a FIFO, not a regular file' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'The tile .*/_Buildings_[0-9_]*\.sff is a FIFO, not a regular file; it counts as missing' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'The icon ".*/icon.png" of Buildings is a FIFO, not a regular file' "$log" && grep -q 'The icon ".*/outside.png" of Trees lies outside the model' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'the source .*/buildings.gpkg is a FIFO, not a regular file' "$log"
// e2e-check: test -p OUT/buildings.gpkg && test -p OUT/fifos/city.files/icon.png && test -p OUT/git/city.files/git/.git/HEAD
// A user receives models in which a file the program reads, or a file a
// record of the model names, is a FIFO that no one ever writes into: the
// tile cache's stamp, the buildings' tiles, the icon the explorer settings
// name, the file a data source was imported from, the HEAD of the model's
// repository. Each opening, drawing, refresh
// of the data sources and the Proposals panel goes on at once, and the log
// names each file that was refused (an icon outside the model is refused
// too). The FIFOs themselves stay.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/fifos/city.sqlite"));
var view = application.activeView();
check("it has its view", view != null);
app.Sleep(2);
win.action_Window_Data_Sources.trigger();
var dock = win.DataSourceExplorerDock;
var explorer = dock != null ? dock.DataSourceExplorer : null;
check("the data sources dock opens", explorer != null);
if (explorer != null) {
    explorer.treeDataSources.selectAll();
    explorer.btnRefreshDs.click();
    check("the refresh ends", true);
}
check("the model closes", app.CloseAllDocuments());

check("the model with FIFOs as tiles opens", application.openModel(out + "/tiles/city.sqlite"));
app.Sleep(2);
check("that model closes", app.CloseAllDocuments());

check("the model with a FIFO as HEAD opens", application.openModel(out + "/git/city.sqlite"));
win.action_Window_Proposal.trigger();
var add = win.findChild("addProposalButton");
check("the Proposals panel offers no proposal: " + (add ? add.toolTip : "none"),
      add != null && !add.enabled &&
          add.toolTip.indexOf("The versions of this model are refused: git/.git/HEAD is a FIFO, not a regular file") == 0);
check("that model closes", app.CloseAllDocuments());
report();
app.Exit();
