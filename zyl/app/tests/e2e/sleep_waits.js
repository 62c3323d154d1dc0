// e2e-timeout: 60
// A job waits with app.Sleep: the wait lasts as long as asked, events are
// handled meanwhile (the application's idle ticks reach the script), and
// the process sleeps instead of spinning: the kernel's count of its
// processor time grows by far less than the wait. The same with a new
// model in the window, which has no tile to show yet: its 3D view draws a
// few frames and then waits too.
include("lib/check.js");
// Processor seconds of the process so far (user and system time of
// /proc/self/stat, in ticks of 1/100 s).
function cpuSeconds() {
    var stat = file.ReadFile("/proc/self/stat");
    var fields = stat.substring(stat.lastIndexOf(")") + 2).split(" ");
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    return (Number(fields[11]) + Number(fields[12])) / 100;
}
var ticks = 0;
application.Idle.connect(function() { ticks++; });
app.Sleep(0.5); // the start's own work settles first
var before = cpuSeconds();
var started = new Date().getTime();
app.Sleep(3);
var waited = (new Date().getTime() - started) / 1000;
var used = cpuSeconds() - before;
print("Sleep(3) waited " + waited + " s and used " + used + " s of processor time; " + ticks + " idle ticks");
check("the wait lasts as asked", waited >= 2.95 && waited < 4);
check("events are handled meanwhile", ticks >= 8);
check("the wait does not spin", used < 0.6);
check("a wait of nothing returns at once", (function() {
    var t = new Date().getTime();
    app.Sleep(0);
    app.Sleep(-1);
    return new Date().getTime() - t < 100;
})());

var config = new vlmr.NewModelConfig();
config.Name = "Idle";
config.CoordSysWkt = "EPSG:32632";
check("a new model opens as the document", app.NewDocument(config, args[0] + "/idle.sqlite") != null);
app.Sleep(0.5);
before = cpuSeconds();
app.Sleep(2);
used = cpuSeconds() - before;
print("with a new model, Sleep(2) used " + used + " s of processor time");
check("the window of a model without tiles does not draw on and on", used < 0.5);
report();
