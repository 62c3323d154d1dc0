// StyleUpdate.js: what the style update scripts share. updateColumn gives
// the features of one class of the open model whose column is still empty
// (NULL) one value, and prints how many it changed; a model without that
// class, or a class without such features, is left as it is. The value of a
// style column is the first style of a catalogue type of the open model
// (firstStyle), so that it names a style the model really has.
function firstStyle(catalogType) {
    var styles = app.GetStyles(catalogType);
    return styles.length > 0 ? styles[0] : null;
}

function updateColumn(script, className, column, value) {
    var db = app.ActiveModelDb;
    if (db == null)
        throw new Error(script + ": no model is open");
    if (value == null) {
        print(script + ": no value for " + className + "." + column + "; nothing to update");
        return 0;
    }
    if (db.TableIndex(className) < 0) {
        print(script + ": the model has no " + className);
        return 0;
    }
    var table = db.Table(className);
    var row = table.GetWriteRow();
    row[column] = value;
    var changed = table.Update(row, column + " NULL");
    print(script + ": " + changed + " " + className + " given " + column + " " + value);
    return changed;
}
