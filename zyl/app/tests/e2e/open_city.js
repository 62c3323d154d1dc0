// e2e-then: E2ECITY
// A user opens a city model that plenvia-city made: it becomes a document
// shown in the main window's 3D view, the window's menus and the data
// sources entry are there, and the scripting, log and model explorer
// panels open from the Window menu.
include("lib/check.js");
var model = args[1];
var win = application.mainWindow();
check("the main window is there", win != null);
check("no document before the model is opened", application.documentCount() == 0);
check("the model opens", application.openModel(model));
check("one document", application.documentCount() == 1);
var view = application.activeView();
check("the document has its view", view != null);
check("the view is shown on the window's page stack", view != null && view.visible && win.centralwidget.ViewsWidget.count == 2);
check("the data sources action exists", win.action_Window_Data_Sources != null);
check("the data sources entry is in the Window menu",
      win.action_Window_Data_Sources.text == "&Data Sources");
check("the window has its menus", win.menubar.menu_File.title == "&File" && win.menubar.menu_Window != null);
win.action_Window_Scripting.trigger();
check("the scripting window opens", win.ScriptingDock != null && win.ScriptingDock.visible);
win.action_Window_Log.trigger();
check("the log view opens", win.LogViewDock != null && win.LogViewDock.visible);
win.action_Window_Model_Explorer.trigger();
check("the model explorer opens", win.ModelExplorerDock != null && win.ModelExplorerDock.visible);
var tree = win.ModelExplorerDock != null ? win.ModelExplorerDock.ModelExplorerTreeWidget : null;
check("the model explorer shows its tree", tree != null && tree.visible);
check("the window title names the model and its folder",
      win.windowTitle.indexOf(" - " + app.ActiveModel.Name + " (") >= 0 &&
      win.windowTitle.indexOf(model.substring(0, model.lastIndexOf("/")) + ")") >= 0);
report();
app.Exit();
