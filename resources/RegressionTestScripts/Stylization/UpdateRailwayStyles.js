// UpdateRailwayStyles.js: a style update script of the regression suite, evaluated after a
// sample data set was imported into its model. Railways without a rule style
// get the first railway style of the model.
include("StyleUpdate.js");
updateColumn("UpdateRailwayStyles", "Rails", "RuleStyle", firstStyle(vlmr.Enums.RailwayStyle));
