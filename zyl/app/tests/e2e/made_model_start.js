// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-then: OUT/city/city.sqlite
// e2e-env: LD_DEBUG=files
// e2e-check: grep -q 'file=.*libqxcb' OUT/../stderr
// e2e-check: ! grep 'file=libgdal.*dynamically loaded' OUT/../stderr
// A user opens a model whose tiles are all made: the window shows them and
// its background generation finds nothing to make, so it does not open the
// model's terrain grids, nor load GDAL's library (and the hundred libraries
// it brings) while the window starts. The dynamic loader's log of the run (on
// standard error) says which libraries each process loaded. (A build that
// links GDAL at start, without its lazy loading, has it "needed by" its
// libraries instead; there the check has nothing to see.)
include("lib/check.js");
var model = args[1];
check("the model opens", application.openModel(model));
// The background generation's pass over the made tiles.
app.Sleep(2);
var buildings = app.ActiveModelDb.Table("Buildings");
buildings.StartQuery();
check("the model holds its buildings", buildings.Next() != null);
buildings.EndQuery();
report();
app.Exit();
