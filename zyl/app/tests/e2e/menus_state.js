// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: cd OUT && for p in lod-*.png skies-*.png; do test "$(bash E2EDIR/tools/radio-strip.sh $p | awk '$5 >= 92' | wc -l)" = 0 || exit 1; done
// e2e-check: cd OUT && for p in lod-0 lod-1 lod-2; do test "$(bash E2EDIR/tools/radio-strip.sh $p.png | awk '{print ($4 > 10)}' | tr -d '\n')" = "$(cat $p.txt)" || exit 1; done
// e2e-check: cd OUT && for p in skies-0 skies-1 skies-2 skies-3; do test "$(bash E2EDIR/tools/radio-strip.sh $p.png | awk '{print ($4 > 10)}' | tr -d '\n')" = "$(cat $p.txt)" || exit 1; done
// e2e-check: cd OUT && for p in viewport-on:1 set-off:0 viewport-off:0 set-on:1; do test "$(bash E2EDIR/tools/radio-strip.sh ${p%:*}.png 15 | awk '$5 < 92 {print ($4 > 10)}')" = "${p#*:}" || exit 1; done
// e2e-check: grep -q '^LOD=2$' "$(find OUT/../config -name '*.ini' | head -1)"
// e2e-check: test "$(sqlite3 OUT/city/city.sqlite 'SELECT SkyTex FROM City')" = ":/Resources/Overcast.dds"
// The window's choices show which one is taken: View > Preferred LOD is
// one choice of three with the generator's level chosen, and opening it
// again and again adds nothing to it; Sky Settings' default skies and "No
// Sky" are one choice with the model's sky chosen; the video export
// dialog's "Use Viewport Resolution" and "Set Resolution" show which is
// set. Pictures of the menus and buttons, as drawn in the dark style, show
// round indicators, the chosen one with its dot (checked after the run).
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/city/city.sqlite"));
app.Sleep(0.3);

// A menu as it opens, pictured.
function picture(menu, name) {
    menu.aboutToShow();
    menu.show();
    app.Sleep(0.3);
    check("the menu " + name + " is pictured", win.saveWidgetPicture(menu, out + "/" + name + ".png"));
    menu.hide();
}
function entries(menu, name) {
    return menu.findChildren(name);
}
function chosen(list) {
    var marks = "";
    for (var i = 0; i < list.length; ++i)
        marks += list[i].checked ? "1" : "0";
    return marks;
}

// Preferred LOD: the level the generator works at, then each level chosen.
var lod = win.findChild("menu_View_LOD");
for (var n = 0; n < 3; ++n) {
    lod.aboutToShow();
    app.Sleep(0.1);
}
var groups = lod.findChildren(/.*/).filter(function(o) { return String(o).indexOf("QActionGroup") == 0; });
check("three openings leave one group of levels", groups.length == 1);
var levels = entries(lod, "Action.View.PreferredLOD");
check("three levels are offered", levels.length == 3);
check("the generator's level (Medium) is chosen", chosen(levels) == "010");
picture(lod, "lod-1");
file.WriteFile(out + "/lod-1.txt", chosen(levels));
levels[0].trigger();
picture(lod, "lod-0");
file.WriteFile(out + "/lod-0.txt", chosen(levels));
check("Low is chosen", chosen(levels) == "100");
levels[2].trigger();
picture(lod, "lod-2");
file.WriteFile(out + "/lod-2.txt", chosen(levels));
check("High is chosen", chosen(levels) == "001");

// Sky Settings: no sky, then each default sky.
var skyMenu = win.findChild("menu_View_Sky_Settings");
var skies = win.findChild("menu_View_Sky_Default");
skyMenu.aboutToShow();
var count = entries(skies, "Action.View.SetSky").length;
check("no sky and three default skies are offered", count == 4);
for (var k = 0; k < count; ++k) {
    skyMenu.aboutToShow();
    entries(skies, "Action.View.SetSky")[k].trigger();
    app.Sleep(0.3);
    skyMenu.aboutToShow();
    var marks = chosen(entries(skies, "Action.View.SetSky"));
    var expected = "";
    for (var j = 0; j < count; ++j)
        expected += j == k ? "1" : "0";
    check("sky entry " + k + " alone is chosen", marks == expected);
    file.WriteFile(out + "/skies-" + k + ".txt", marks);
    picture(skies, "skies-" + k);
}
var choices = skyMenu.findChildren(/.*/).filter(function(o) { return String(o).indexOf("QActionGroup") == 0; });
// (exclusionPolicy 1: one entry checked at a time.)
check("the skies leave one exclusive group of choices", choices.length == 1 && choices[0].exclusionPolicy == 1);

// The video export dialog's resolution.
include("lib/storyboard.js");
var e = app.ActiveModel.Extent;
var cx = (e.Min.X + e.Max.X) / 2, cy = (e.Min.Y + e.Max.Y) / 2;
writeStoryboardSequence(out + "/tour.xml", "Tour", [cx, cy], [[cx, cy - 400, 300], [cx + 300, cy - 300, 200]]);
var reel = app.Reelcast;
check("the storyboard loads", reel.LoadSequence(out + "/tour.xml", true));
var asked = false;
win.DialogOpened.connect(function(dialog) {
    if (dialog.objectName != "VideoExportDialogClass")
        return;
    asked = true;
    var viewport = dialog.radioButtonWindowResolution, set = dialog.radioButtonSetResolution;
    check("one of the two resolutions is set", viewport.checked != set.checked);
    viewport.checked = true;
    win.saveWidgetPicture(viewport, out + "/viewport-on.png");
    win.saveWidgetPicture(set, out + "/set-off.png");
    set.checked = true;
    check("setting the resolution unsets the viewport's", !viewport.checked);
    win.saveWidgetPicture(viewport, out + "/viewport-off.png");
    win.saveWidgetPicture(set, out + "/set-on.png");
    dialog.cancelButton.click();
});
reel.RecordSequence("Tour");
app.Sleep(0.5);
check("the export asked its dialog", asked);
report();
app.Exit();
