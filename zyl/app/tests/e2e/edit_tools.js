// e2e-then: E2ECITY
// A user opens a city model and picks the editing and selection tools from
// the Edit menu (Edit Features, Select by Region with its rectangle, polygon
// and circle), goes back to plain selection, and opens the Proposals panel
// from the Window menu.
include("lib/check.js");
var model = args[1];
var win = application.mainWindow();
check("the model opens", application.openModel(model));
var view = application.activeView();
check("the document has its view", view != null);
var edit = win["Tool.EditFeatures"];
check("Edit Features is there", edit != null && edit.text == "Edit &Features");
check("Edit Features is enabled with a view", edit != null && edit.enabled);
var region = win.menu_Edit_SelectByRegion;
check("the Edit menu holds Select by Region", region != null && region.title == "Select by &Region");
var names = ["Tool.SelectRectangle", "Tool.SelectPolygon", "Tool.SelectCircle", "Tool.SelectWindow", "Tool.Select"];
for (var i = 0; i < names.length; ++i) {
    var tool = win[names[i]];
    check(names[i] + " is there", tool != null);
    if (tool != null)
        tool.trigger();
}
if (edit != null)
    edit.trigger();
win["Tool.Select"].trigger();
win.action_Window_Proposal.trigger();
check("the Proposals panel opens", win.ProposalDock != null && win.ProposalDock.visible);
check("the view still draws after the tools came and went", view.visible);
report();
app.Exit();
