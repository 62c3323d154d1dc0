// e2e-then: E2ECITY
// e2e-check: test "$(sqlite3 -readonly OUT/Connected.sqlite 'SELECT COUNT(*) FROM DataSources')" -ge 3
// A user makes a new model and adds data sources from File > Data Sources:
// "Connect Database..." opens the connect dialog, whose generic type takes
// the demonstration GeoPackage through the OGR provider; its layers become
// data sources of the model after the choice among its tables. Without a
// model the entries are disabled.
include("lib/check.js");
var folder = args[0];
var city = args[1];
var gpkg = file.FolderName(city) + "/data/city.gpkg";
var win = application.mainWindow();
var step = "model";
var stored = -1;
var types = [];
var choices = 0;

check("the connect action is in the window", win["Action.File.ConnectDatabase"] != null);
check("the shapefile entry is in the window", win["Action.File.AddFile.Tesmo_SHP"] != null);
win.DataSourceAdder.added.connect(function(count) { stored = count; });

win.DialogOpened.connect(function(dialog) {
    try {
        if (step == "model") {
            dialog.lineEditDataURI.text = folder;
            dialog.lineEditCityName.text = "Connected";
            dialog.lineEditCS.text = "UTM84-32N";
            dialog.okButton.click();
        } else if (dialog.objectName == "SelectDataSourceDlg") {
            // A database always offers its tables for choosing: all start
            // ticked, the user takes them all.
            choices++;
            dialog.accept();
        } else if (step == "connect") {
            var combo = dialog.comboConnectionType;
            for (var i = 0; i < combo.count; ++i) {
                combo.currentIndex = i;
                types.push(combo.currentText);
            }
            combo.currentIndex = 4;
            var generic = dialog.groupBox.swConn.GenericConnectionWidget;
            var providers = generic.comboProvider;
            for (var j = 0; j < providers.count; ++j) {
                providers.currentIndex = j;
                if (providers.currentData == "Tesmo.OGR")
                    break;
            }
            check("the generic type offers the OGR provider", providers.currentData == "Tesmo.OGR");
            check("OK waits for a connection string", !dialog.pbOk.enabled);
            generic.leConnectionString.text = "File=\"" + gpkg + "\"";
            check("OK follows the typed string", dialog.pbOk.enabled);
            dialog.pbOk.click();
        }
    } catch (e) {
        check("the dialog is played through (" + e + ")", false);
    }
    if (dialog.visible)
        dialog.done(0);
});
win.action_City_New.trigger();
check("the new model is open", application.documentCount() == 1);

step = "connect";
win["Action.File.ConnectDatabase"].trigger();
print("connection types: " + types.join(", "));
check("the dialog offers its types", types.join(",") == "Oracle,MySQL,SQLServerSpatial,WFS,Generic,ODBC,File");
print("data sources from the connected GeoPackage: " + stored);
check("the GeoPackage's layers become data sources", stored >= 3);
check("the database's tables were offered for choosing once", choices == 1);

report();
app.Exit();
