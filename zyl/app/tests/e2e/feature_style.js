// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-before: bash E2EDIR/tools/red-facade.sh OUT/city
// e2e-check: test "$(convert OUT/plain.png -fx '(r>0.25 && g<0.5*r && b<0.5*r) ? 1 : 0' -format '%[fx:mean<0.002]' info:)" = 1
// e2e-check: test "$(convert OUT/styled.png -fx '(r>0.25 && g<0.5*r && b<0.5*r) ? 1 : 0' -format '%[fx:mean>0.02]' info:)" = 1
// A user's model whose buildings carry a style set by hand (ManualStyle)
// of its own style catalogues, a red facade: once its tiles are generated
// the view shows the buildings red; before, with the tiles of the plain
// look, nothing in the view is red.
include("lib/check.js");
var out = args[0];
check("the model opens", application.openModel(out + "/city/city.sqlite"));
app.CreateSnapshot(out + "/plain.png", 480, 360);
check("the plain view is taken", file.FileSize(out + "/plain.png") > 1000);
app.GenerateTileCache(true);
app.CreateSnapshot(out + "/styled.png", 480, 360);
check("the styled view is taken", file.FileSize(out + "/styled.png") > 1000);
report();
app.Exit();
