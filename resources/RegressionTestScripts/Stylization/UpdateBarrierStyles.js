// UpdateBarrierStyles.js: a style update script of the regression suite, evaluated after a
// sample data set was imported into its model. Barriers without a rule style
// get the first barrier style of the model.
include("StyleUpdate.js");
updateColumn("UpdateBarrierStyles", "Barriers", "RuleStyle", firstStyle(vlmr.Enums.BarrierStyle));
