// The chain of chain-times.sh --script as a script of plenvia -script: a
// new model as a document, each source imported through its provider, the
// tiles generated. args: the work folder, the model's system, the sources.
// Each step's end goes into WORK/marks.txt as "NAME MILLISECONDS"
// (milliseconds since 1970, the clock the benchmark reads too).
var work = args[0], system = args[1], sources = args.slice(2);
function mark(name) {
    file.WriteFile(work + "/marks.txt", name + " " + Date.now() + "\n", true);
}
mark("begin");
var config = new vlmr.NewModelConfig();
config.Name = "Bench";
config.CoordSysWkt = system;
if (!app.NewDocument(config, work + "/script/city.sqlite"))
    throw new Error(app.LastError);
mark("create");
for (var s = 0; s < sources.length; ++s) {
    var extension = sources[s].substring(sources[s].lastIndexOf("."));
    var configs = app.GetDataProviders(extension)[0].FileConnect(app.ActiveModel, sources[s]);
    if (configs.length == 0)
        throw new Error(app.LastError);
    for (var i = 0; i < configs.length; ++i)
        if (configs[i].Import() === undefined)
            throw new Error(app.LastError);
}
mark("import");
app.GenerateTileCache(true);
mark("generate");
