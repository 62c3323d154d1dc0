// UpdateCoverageStyles.js: a style update script of the regression suite, evaluated after a
// sample data set was imported into its model. Coverages without a rule style
// get the first coverage style of the model.
include("StyleUpdate.js");
updateColumn("UpdateCoverageStyles", "Coverages", "RuleStyle", firstStyle(vlmr.Enums.CoverageStyle));
