// e2e-then: E2ECITY
// e2e-before: printf '%s\n' E2ECITY > OUT/city.txt && c=$(sqlite3 E2ECITY 'SELECT (minx + maxx) / 2, (miny + maxy) / 2, sqrt((maxx - minx) * (maxx - minx) + (maxy - miny) * (maxy - miny)) * 0.6 FROM vexa_rtree_City' | tr '|' ' ') && set -- $c && g=$(gdallocationinfo -valonly -geoloc "$(dirname E2ECITY)/data/dem.tif" $1 $2) && python3 -c "import sys; x, y, d, g = map(float, sys.argv[1:]); print('%.3f,%.3f,%.3f,%.3f,%.3f,%.3f' % (x, y - d * 0.866, g + d * 0.5, x, y, g))" $1 $2 $3 $g > OUT/camera.txt
// e2e-check: test "$(identify -format '%wx%h' OUT/view.png)" = "$(cat OUT/size.txt)"
// e2e-check: XVFB CITYTOOL snapshot "$(cat OUT/city.txt)" --out OUT/cli.png --camera "$(cat OUT/camera.txt)" --size "$(cat OUT/size.txt)" >/dev/null 2>&1
// e2e-check: roofs() { convert "$1" -fx '(r>0.55 && r<0.72 && g>0.33 && g<0.47 && b>0.30 && b<0.45) ? 1 : 0' -format '%[fx:mean]' info:; }; a=$(roofs OUT/view.png); b=$(roofs OUT/cli.png); echo "roofs: script $a, plenvia-city $b"; python3 -c "import sys; a, b = map(float, sys.argv[1:]); sys.exit(0 if a > 0.05 and abs(a - b) < 0.02 else 1)" "$a" "$b"
// e2e-check: w=$(cut -dx -f1 OUT/size.txt); h=$(cut -dx -f2 OUT/size.txt); for f in view cli; do convert OUT/$f.png -crop $((w * 3 / 4))x$((h / 2))+$((w / 8))+$((h / 2)) +repage OUT/$f-ground.png; done; e=$(compare -metric RMSE OUT/view-ground.png OUT/cli-ground.png null: 2>&1 | sed 's/.*(\(.*\))/\1/'); echo "ground RMSE $e"; python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.1 else 1)" "$e"
// e2e-timeout: 180
// A user's script opens a city model and at once takes a picture of its
// view: the picture shows what the window shows, the view at its size in
// the window with the model's buildings and ground loaded (not a 640 x 480
// picture of the sky), as plenvia-city's snapshot draws the same view (the
// window's home view: from the south, 30 degrees down, at the ground in the
// middle): its roofs cover as much of it, and its ground looks the same.
include("lib/check.js");
var out = args[0];
var model = args[1];
var win = application.mainWindow();
check("the model opens", application.openModel(model));
var view = application.activeView();
check("the model has its view", view != null);
if (view != null) {
    check("the view is pictured", win.saveWidgetPicture(view, out + "/view.png"));
    print("the view is " + view.width + " x " + view.height + " pixels");
    check("the view has its place in the window", view.width > 640 && view.height > 480);
    file.WriteFile(out + "/size.txt", view.width + "x" + view.height + "\n", false);
}
report();
app.Exit();
