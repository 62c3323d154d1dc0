// UpdateRoadStyles.js: a style update script of the regression suite, evaluated after a
// sample data set was imported into its model. Roads without a rule style get
// the first street style of the model.
include("StyleUpdate.js");
updateColumn("UpdateRoadStyles", "Transportation", "RuleStyle", firstStyle(vlmr.Enums.StreetStyle));
