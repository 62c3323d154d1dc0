// e2e-timeout: 120
// e2e-before: mkdir -p OUT/huge OUT/small && CITYTOOL create OUT/huge/city.sqlite --crs EPSG:32632 >/dev/null && python3 E2EDIR/tools/flat-png.py OUT/huge/city.files/Thumbnail.png 20000
// e2e-before: CITYTOOL create OUT/small/city.sqlite --crs EPSG:32632 >/dev/null && python3 E2EDIR/tools/flat-png.py OUT/small/city.files/Thumbnail.png 96
// e2e-check: test "$(stat -c %s OUT/huge/city.files/Thumbnail.png)" -lt 2000000
// e2e-check: test "$(convert OUT/start.png -fill black +opaque '#4080c0' -fill white -opaque '#4080c0' -format '%[fx:mean*w*h>1000]' info:)" = 1
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'A picture of the model is not shown: Image too large: .*/huge/city.files/Thumbnail.png: it has 20000 x 20000 pixels, more than the 67108864 (8192 x 8192) a picture may have' "$log"
// A user opened a model that someone sent, whose thumbnail is a 1 MB PNG
// of 20000 x 20000 pixels (1.6 GB decoded), and a model of their own with
// a small one. The start page then lists both: the small thumbnail is shown,
// the huge one is not read (the program's icon stands in its place), and
// the program stays within a few hundred MB.
include("lib/check.js");
include("lib/memory.js");
var win = application.mainWindow();
var models = [args[0] + "/huge/city.sqlite", args[0] + "/small/city.sqlite"];
for (var i = 0; i < models.length; ++i) {
    check("model " + i + " opens", application.openModel(models[i]));
    app.CloseAllDocuments();
}
check("the start page is shown", win.startPageShown());
var page = win.zeroDocView();
page.Reload();
app.Sleep(1);
check("the start page is drawn", win.saveWidgetPicture(page, args[0] + "/start.png"));
var peak = peakMegabytes();
print("peak memory: " + Math.round(peak) + " MB");
check("the program stays below 1 GB (" + Math.round(peak) + " MB)", peak > 0 && peak < 1024);
report();
