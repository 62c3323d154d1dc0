// A script that does not parse (its third line): the group after
// syntax_error.js, which must end the run.
var total = (1 + ;
print("BROKEN SCRIPT RAN");
