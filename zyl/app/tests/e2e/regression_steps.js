// e2e-setting: ShowTestingMenu=true
// e2e-env: PLENVIA_TEST_SHARE=OUT/share
// e2e-check: m=$(cat OUT/models.txt); test "$(sqlite3 "${m}Salzburg.sqlite" 'select CoordSysWkt from City')" = LL84 || sqlite3 "${m}Salzburg.sqlite" 'select CoordSysWkt from City' | grep -q 'WGS 84'
// e2e-check: m=$(cat OUT/models.txt); ogrinfo -ro -so "${m}Salzburg.sqlite" City | grep -q 'Extent: (13.023301, 47.806999) - (13.052319, 47.826544)'
// e2e-check: m=$(cat OUT/models.txt); sqlite3 "${m}Vancouver.sqlite" 'select CoordSysWkt from City' | grep -q 'Transverse_Mercator'
// e2e-check: m=$(cat OUT/models.txt); sqlite3 "${m}Vancouver.sqlite" 'select CoordSysWkt from City' | grep -qi '"central_meridian",-123'
// e2e-check: m=$(cat OUT/models.txt); sqlite3 "${m}Vancouver.sqlite" 'select Description from City' | grep -qx 'City of Vancouver, British Columbia.'
// e2e-check: m=$(cat OUT/models.txt); ogrinfo -ro -so "${m}Vancouver.sqlite" City | grep -q 'Extent: (487985.000000, 5456730.000000) - (493223.000000, 5462722.000000)'
// e2e-check: m=$(cat OUT/models.txt); sqlite3 "${m}LandXML_Test_Corridor-5c.sqlite" 'select CoordSysWkt from City' | grep -q 'Cassini_Soldner'
// e2e-check: m=$(cat OUT/models.txt); test "$(sqlite3 "${m}LandXML_Test_Corridor-5c.sqlite" 'select count(*) from TerrainSurfaces')" = 1
// e2e-check: m=$(cat OUT/models.txt); test "$(sqlite3 "${m}LandXML_Test_Corridor-5c.sqlite" 'select Description from City')" = "LandXML test"
// e2e-check: log=$(find OUT/../data -name plenvia.log); test "$(grep -c 'Create Model time: [0-9.e+-]* s$' "$log")" = 3 && test "$(grep -c 'SmartCity Generate time: [0-9.e+-]* s$' "$log")" = 3
// e2e-check: log=$(find OUT/../data -name plenvia.log); awk -v eq="$(printf '=%.0s' $(seq 57))" '{ line[NR] = $0 } END { n = 0; for (i = 1; i <= NR; i++) if (line[i] ~ /(Create Model|SmartCity Generate) time: /) { for (d = -2; d <= 2; d++) if (d != 0 && substr(line[i + d], length(line[i + d]) - 57) != " " eq) exit 1; n++ } exit n != 6 }' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log); grep -q 'WARN *Could not remove old model data: .*/Vancouver\.\*$' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log); grep -q 'WARN *Unknown net share' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log); grep -q 'Import Data: the sample data folder .*/share/Salzburg does not exist' "$log" && grep -q 'WARN *FAILED : Unit Test : Import Data$' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log); grep -q 'WARN *Could not access "/LandXML/Olympus Subdivision Road.xml" file.' "$log"
// e2e-check: ini=$(find OUT/../config -name '*.ini'); grep -qx 'DataSet=2' "$ini" && grep -qx 'NetShare=3' "$ini"
// The regression suite as a developer runs it from a script: with the user
// setting "ShowTestingMenu" the program has its Testing menu and the global
// "testsuite". The script chooses Salzburg and then Vancouver from the menu,
// creates, generates and displays each model, is refused a second create
// while the model is open, makes a LandXML check on a small surface file it
// writes into the test share (PLENVIA_TEST_SHARE) and generates that model,
// and asks for sample data the share does not hold. Afterwards sqlite3 and
// ogrinfo read back each model's coordinate system and extent, and the log
// holds the framed timing lines and the failures.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
var models = app.UserDataFolder;
if (models.charAt(models.length - 1) != "/")
    models += "/";
// The checks after the run find the models through this file.
file.WriteFile(out + "/models.txt", models);

check("the suite is a script global", typeof testsuite == "object" && testsuite != null);
var menu = win.findChild("menuTesting");
check("the main window has the Testing menu", menu != null && menu.title == "Testing");
function entry(name) {
    var action = win.findChild(name);
    check("the menu entry " + name + " exists", action != null);
    return action;
}
function tiles(name) {
    var found = [];
    file.MatchingEntries(found, models + name + ".files/TileCache", "*", 23);
    return found.length;
}

// The data set entries are exclusive: choosing one unchecks the others.
entry("actionTesting_DataSet0").trigger();
check("Salzburg is checked", entry("actionTesting_DataSet0").checked && !entry("actionTesting_DataSet2").checked);
check("Salzburg is created", testsuite.UnitTestCreateCityModel() === true);
check("the Salzburg model file is in the user data folder", file.FileExists(models + "Salzburg.sqlite"));
check("the new model is open", application.documentCount() == 1 && app.ActiveDocument().Name == "Salzburg");
check("Salzburg is generated", testsuite.UnitTestGenerate() === true);
check("generate closes the model it opened", application.documentCount() == 0);
check("the tiles of Salzburg are written", tiles("Salzburg") > 0);
check("Salzburg is displayed", testsuite.UnitTestDisplayCityModel() === true);
check("the displayed model stays open", application.documentCount() == 1 && app.ActiveDocument().Name == "Salzburg");
check("displaying it again keeps one document of it", testsuite.UnitTestDisplayCityModel() === true &&
      application.documentCount() == 1);

entry("actionTesting_DataSet2").trigger();
check("Vancouver is checked", entry("actionTesting_DataSet2").checked && !entry("actionTesting_DataSet0").checked);
check("Vancouver is created", testsuite.UnitTestCreateCityModel() === true);
check("the Vancouver model file is in the user data folder", file.FileExists(models + "Vancouver.sqlite"));
check("Vancouver is generated", testsuite.UnitTestGenerate() === true);
check("Vancouver is displayed", testsuite.UnitTestDisplayCityModel() === true);
check("a second create while the model is open fails", testsuite.UnitTestCreateCityModel() === false);
check("and the open model keeps its file", file.FileExists(models + "Vancouver.sqlite"));
// The view animation moves the camera of the displayed model.
for (var i = 0; i < 3; ++i)
    testsuite.RefreshScreen();
check("the model is still shown after the view moved", application.activeView() != null);

// A LandXML check on the share: the sample file is a small surface.
var share = out + "/share";
file.CreateFolder(share + "/LandXML");
file.WriteFile(share + "/LandXML/Corridor-5c.xml",
    '<?xml version="1.0" encoding="UTF-8"?>\n' +
    '<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2" date="2026-12-19" time="10:00:00">\n' +
    '<Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" ' +
    'temperatureUnit="celsius" pressureUnit="milliBars"/></Units>\n' +
    '<Surfaces><Surface name="Ground" desc="Existing ground"><Definition surfType="TIN"><Pnts>\n' +
    '<P id="1">10000 40000 30</P><P id="2">10000 40100 31</P><P id="3">10100 40100 32</P><P id="4">10100 40000 33</P>\n' +
    '</Pnts><Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition></Surface></Surfaces>\n' +
    '</LandXML>\n');
testsuite.SetNetShareIndex(3);
check("the LandXML check makes its model", testsuite.UnitTestLoadLandXMLCorridor5c() === true);
check("the check's model is the active document", app.ActiveDocument() != null &&
      app.ActiveDocument().Name == "LandXML_Test_Corridor-5c");
check("the check's model is generated", testsuite.UnitTestGenerate() === true);
check("the tiles of the check's model are written", tiles("LandXML_Test_Corridor-5c") > 0);
check("a sample file the share lacks makes no model", testsuite.UnitTestLoadLandXMLOlympusRoad() === false &&
      !file.FileExists(models + "LandXML_Test_Olympus Subdivision Road.sqlite"));

// A share index outside the table is refused with a warning and kept.
testsuite.SetNetShareIndex(9);
testsuite.SetNetShareIndex(3);

// Sample data that the share does not hold: the import and run-all fail
// and say which folder is missing.
while (app.ActiveDocument() != null)
    app.CloseDocument(app.ActiveDocument());
entry("actionTesting_DataSet0").trigger();
check("importing without sample data fails", testsuite.UnitTestImportData() === false);
check("run all stops at the import", testsuite.UnitTestRunAll() === false);

entry("actionTesting_DataSet2").trigger();
report();
testsuite.AppExit(0);
