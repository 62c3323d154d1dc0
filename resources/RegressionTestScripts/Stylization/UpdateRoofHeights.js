// UpdateRoofHeights.js: a style update script of the regression suite, evaluated after a
// sample data set was imported into its model. Buildings without a roof height get
// one of 10 metres.
include("StyleUpdate.js");
updateColumn("UpdateRoofHeights", "Buildings", "RoofHeight", 10.0);
