// e2e-then: E2ECITY E2EDIR
// e2e-check: test "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 OUT/tour.avi)" = "160,120"
// e2e-check: test "$(sqlite3 OUT/example/Example.sqlite "SELECT COUNT(*) > 100 FROM Buildings")" = 1
// The examples of the script API reference (zyl/javascript/API.md), as a
// user would paste them: every ```js block of the page, in order, run as one
// script with "out" an empty folder and "city" the demonstration city. The
// page's examples must work as written, and what they write is checked from
// outside (the model's buildings in SQLite, the video's size by ffprobe).
var out = args[0];
var city = args[1];
var page = file.ReadFile(args[2] + "/../../../javascript/API.md");
if (page === null)
    throw new Error("cannot read the script API reference");
var blocks = [];
var pattern = /```js\n([\s\S]*?)```/g;
for (var match = pattern.exec(page); match !== null; match = pattern.exec(page))
    blocks.push(match[1]);
print(blocks.length + " examples");
if (blocks.length < 6)
    throw new Error("the reference has fewer examples than its areas");
// One script, as the page says, so that later blocks use what earlier ones
// made; run in the global scope, as a pasted script is.
(0, eval)(blocks.join("\n"));
print("E2E PASS");
app.Exit();
