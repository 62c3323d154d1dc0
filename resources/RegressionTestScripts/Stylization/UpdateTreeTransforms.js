// UpdateTreeTransforms.js: a style update script of the regression suite, evaluated after a
// sample data set was imported into its model. Trees without a rule style get
// the first instanced model style of the model (their model and scale).
include("StyleUpdate.js");
updateColumn("UpdateTreeTransforms", "Trees", "RuleStyle", firstStyle(vlmr.Enums.InstancedStyle));
