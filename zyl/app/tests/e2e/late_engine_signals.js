// e2e-then: E2ECITY -script E2EDIR/groups/hears_the_open_model.js
// e2e-timeout: 120
// A job opens a model in its first script; its second script runs in a
// fresh engine made while the model is already open (as the Scripting
// window of "plenvia --model" is): that engine hears the open document's
// selection signals (groups/hears_the_open_model.js prints the verdict).
var model = args[1];
if (!application.openModel(model))
    print("FAILED: the model opens");
