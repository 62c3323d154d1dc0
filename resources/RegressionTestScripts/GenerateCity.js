// GenerateCity.js: the regression suite's "3. Generate" step evaluates this
// script while the data set's model is open as the active document. It
// generates the whole tile cache of that model and waits until the
// generation has ended; the suite times the run and closes the model.
if (app.ActiveDocument() == null)
    throw new Error("GenerateCity.js: no model is open");
print("GenerateCity.js: generating " + app.ActiveDocument().Name);
app.GenerateTileCache(true);
print("GenerateCity.js: done");
