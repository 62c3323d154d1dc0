// e2e-then: E2ECITY
// A user starts the program without a model and sees the start page; a file
// dropped then is refused. The user makes a new model from File > New
// Model: the view comes up with its canvas toolbar and status bar, the start
// page goes away, and the demonstration GeoPackage dropped from the file
// manager becomes data sources of the model (its layers offered for
// choosing first), offered for configuration in the Data Sources dock; a
// file no provider reads is refused.
include("lib/check.js");
var folder = args[0];
var city = args[1];
var gpkg = file.FolderName(city) + "/data/city.gpkg";
var win = application.mainWindow();

check("no document at first", application.documentCount() == 0);
check("the start page is shown", win.startPageShown());
var page = win.zeroDocView();
check("the start page holds the page of the template", page != null && page.title == "Plenvia");
check("the demonstration data is there", file.FileExists(gpkg));
check("no drop without a model", win.dropFiles([gpkg]) == -1);

// A file of several layers offers them for choosing, as Add File does: the
// user takes them all. The dropped sources are selected in the Data Sources
// dock and their configuration dialog opens for review: the user looks and
// cancels.
var reviews = 0, choices = 0;
win.DialogOpened.connect(function(dialog) {
    try {
        if (dialog.objectName == "SelectDataSourceDlg") {
            ++choices;
            dialog.accept();
        } else if (dialog.objectName == "DataSourceConfigurationDlg") {
            ++reviews;
            dialog.cancelButton.click();
        } else {
            dialog.lineEditDataURI.text = folder;
            dialog.lineEditCityName.text = "Dropped";
            dialog.lineEditCS.text = "UTM84-32N";
            dialog.okButton.click();
        }
    } catch (e) {
        check("the dialog is played through (" + e + ")", false);
    }
    if (dialog.visible)
        dialog.done(0);
});
win.action_City_New.trigger();
check("the new model is open", application.documentCount() == 1);
var view = application.activeView();
check("the model has its view", view != null);
check("the view shows its canvas toolbar", view != null && view.toolStripVisible);
check("the drawing toolbar waits to be asked for", view != null && !view.drawStripVisible);
check("the view shows its status bar", view != null && view.statusBarShown);
check("the start page is no longer shown", !win.startPageShown());

var stored = win.dropFiles([gpkg]);
print("data sources from the dropped GeoPackage: " + stored);
check("the GeoPackage's layers become data sources", stored >= 3);
check("the GeoPackage's layers are offered for choosing once", choices == 1);
check("the dropped sources are offered for configuration once", reviews == 1);
file.WriteFile(folder + "/notes.xyz", "not data");
check("a file no provider reads is refused", win.dropFiles([folder + "/notes.xyz"]) == -1);

report();
app.Exit();
