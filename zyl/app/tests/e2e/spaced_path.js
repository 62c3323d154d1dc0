// e2e-timeout: 60
// e2e-as: Mein Ordner/prüf skript.js
// e2e-arg: zwei Wörter hier
// e2e-arg: plain
// e2e-then: -script file.WriteFile("OUT/split.txt",   "a b" + "  c", false)
// e2e-then-word: -script
// e2e-then-word: file.WriteFile("OUT/quoted.txt", "a b" + "  c", false)
// e2e-env: LC_ALL=C
// e2e-check: test "$(cat OUT/split.txt)" = "a b c"
// e2e-check: test "$(cat OUT/quoted.txt)" = "a b  c"
// e2e-check: test "$(cat OUT/folder.txt)" = "Mein Ordner"
// A script whose path has blanks and letters beyond ASCII runs (from a
// folder "Mein Ordner", as "prüf skript.js"), also under the C locale of a
// job; an argument quoted with blanks arrives as one argument, and a group
// of script code is its words joined by single blanks: code given as one
// quoted word keeps its blanks, code given as words (here split at blanks
// before the program sees them) is joined with one blank each.
// It runs as a copy outside this folder, so it keeps checks of its own in
// place of lib/check.js.
var passed = 0, failed = 0;
function check(what, ok) {
    if (ok) { passed++; } else { failed++; print("FAILED: " + what); }
}
check("three arguments", args.length == 3);
check("the quoted argument is one", args[1] == "zwei W\u00f6rter hier");
check("the plain argument", args[2] == "plain");
check("the script's folder is its own", file.FileName(VLMR_CurrentFolder) == "Mein Ordner");
check("the umlaut of this file reads as one", "prüf".length == 4);
file.WriteFile(args[0] + "/folder.txt", file.FileName(VLMR_CurrentFolder), false);
print(passed + " passed, " + failed + " failed");
if (failed == 0)
    print("E2E PASS");
