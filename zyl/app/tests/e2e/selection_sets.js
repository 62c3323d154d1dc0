// The set and theme classes in the program's own script engine: a database
// of the script makes selection and feature sets (none over no class), a
// selection without a model is empty and says so, theme settings are
// checked and validated, "Theme" refuses wrong arguments, and a colour
// index outside a theme's bucket table is a script error the script can
// catch.
include("lib/check.js");
function thrown(f) {
    try { f(); return ""; } catch (e) { return e.message; }
}

var db = new vlmr.Db();
var sel = db.CreateSelectionSet();
check("a selection set is made", sel !== null && typeof sel.CombineFeature == "function");
check("two calls give two sets", sel !== db.CreateSelectionSet());
check("no classes without a model", sel.SelectableClassIDs.length == 0 && sel.UsedClassIDs.length == 0);
check("an empty selection", sel.QueryIsEmpty() && sel.QueryCount() == 0 && sel.ToString() === "");
sel.CombineFeatures(vlmr.Enums.Add, 13, [1, 2, 3]);
check("classes that are not selectable stay out", sel.QueryIsEmpty() && sel.UsedClassIDs.length == 0);
check("no feature set over no class", db.CreateFeatureSet(13) === null && sel.GetFeatureSet(13, true) === null);
check("a wrong operation is a type error naming its candidates",
      thrown(function () { sel.CombineFeature(4, 13, 1); }) ==
      "TypeError: wrong argument type in call to CombineFeature; candidates are\n" +
      "CombineFeature(zyl.Enums.OperationType, int, int)\n");
check("a text that is no geometry is refused",
      thrown(function () { sel.CombineSpatialFilter(vlmr.Enums.Set, "POLYGON ((", vlmr.Enums.Intersects); })
          .indexOf("CombineSpatialFilter(zyl.Enums.OperationType, WktGeometry,") > 0);
check("a selection combines with a selection", thrown(function () { sel.CombineSet(vlmr.Enums.Add, db.CreateSelectionSet()); }) === "");
check("a callback is needed", thrown(function () { sel.QueryFeatures(5); }).indexOf("QueryFeatures(function(VexaRow, int), int)") > 0);

var cfg = new vlmr.ThemeConfig();
check("a new theme setting is not valid", !cfg.Validate() && cfg.DistType == vlmr.Enums.Individual);
cfg.ThemeName = "Heights"; cfg.ClassName = "Buildings"; cfg.PropertyName = "RoofHeight";
cfg.NumBuckets = 2; cfg.ColorPalette = [new vlmr.Color(255, 0, 0), null, new vlmr.Color(0, 0, 255)];
check("names, buckets and one colour per bucket validate", cfg.Validate() && cfg.ColorPalette.length == 2);
check("a distribution outside the six is refused",
      thrown(function () { cfg.DistType = 6; }).indexOf("SetDistType(zyl.Enums.ThemeDistributionType)") > 0 &&
      cfg.DistType == vlmr.Enums.Individual);
check("Theme needs a database and a setting",
      thrown(function () { new vlmr.Theme(db); }).indexOf("ThemeType(Database, ThemeConfig)") > 0);
var theme = new vlmr.Theme(db, cfg);
check("a theme is made", theme.Name == "Heights" && theme.NumBuckets == 0);
check("a colour index outside the bucket table is an error",
      thrown(function () { theme.GetColorAtIndex(0); }).indexOf("outside the bucket table") > 0);

report();
app.Exit();
