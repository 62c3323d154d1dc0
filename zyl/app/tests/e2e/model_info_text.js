// e2e-timeout: 120
// A model whose name and description hold "%" followed by digits (as a
// user may type them): its database's ModelInfo text and a script's own
// ModelInfo show them as they are.
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.Name = "Block %2 north";
config.Description = "the %1 quarter, 100%3 done";
config.CoordSysWkt = "UTM84-32N";
var model = app.NewModel(config, out + "/percent");
check("the model is made", model != null);
var text = model ? model.Db.ModelInfo : "";
print(text);
check("the name stays as typed", text.indexOf("Name: Block %2 north\n") == 0);
check("the description stays as typed", text.indexOf("\nDescription: the %1 quarter, 100%3 done\n") > 0);
var info = new vlmr.ModelInfo();
info.Name = "%1%2";
info.Description = "%4";
info.CoordinateSystem = "LL84";
var own = info.ToString();
check("a script's ModelInfo too", own.indexOf("Name: %1%2\nDescription: %4\n") == 0 &&
      own.indexOf("CoordinateSystem: LL84") > 0);
report();
