// The regression run of one sample data set, started by scripts/regression.sh
// as "plenvia -script run_all.js OUT" with the data set chosen in the user
// settings and the share in PLENVIA_TEST_SHARE. It runs the Testing menu's
// "Run All" and writes what the checks after the run read: the model folder
// (OUT/models.txt), the result (OUT/result.txt) and a snapshot of the
// model's view (OUT/snapshot.png).
var out = args[0];
var models = app.UserDataFolder;
if (models.charAt(models.length - 1) != "/")
    models += "/";
file.WriteFile(out + "/models.txt", models);
var ok = testsuite.UnitTestRunAll();
file.WriteFile(out + "/result.txt", ok ? "passed" : "failed");
print("Run All: " + (ok ? "passed" : "failed"));
if (app.ActiveDocument() != null)
    app.CreateSnapshot(out + "/snapshot.png", 320, 240);
testsuite.AppExit(0);
